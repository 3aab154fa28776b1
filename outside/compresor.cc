/*
 * Packs queued files into one zip archive through libzip. AgregarFichero checks a file and queues
 * its path and entry name. booComprimir then writes the queue to a temporary file, syncs and
 * closes it, and renames it onto the destination, so a failure before the rename leaves an older
 * archive there as it was. The two share fallo_: after one refused file, booComprimir refuses to
 * write. Both clear error_ on entry and set it when they return false.
 */
#include "outside/compresor.h"

#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "archivo_en_descriptor.h"
#include "platform/fd.h"
#include "platform/files.h"
#include "platform/temp_registry.h"
#include "platform/trap.h"

namespace outside {
namespace {

// Reads the error kept inside z, so call it before zip_discard frees z.
std::string ZipErrorText(zip_t* z) {
  zip_error_t* e = zip_get_error(z);
  const char* s = e ? zip_error_strerror(e) : nullptr;
  return s ? s : "unknown archive error";
}

}  // namespace

bool clsCompresor::AgregarFichero(const std::string& p_strFichero, const std::string& p_strNombre) {
  error_.clear();
  std::string nombre = p_strNombre.empty() ? plat::FileNameOf(p_strFichero) : p_strNombre;
  // The first test turns away folders and devices; opening the stream shows that the file can be
  // read.
  if (!plat::IsRegularFile(p_strFichero) || !std::ifstream(p_strFichero, std::ios::binary)) {
    error_ = "Cannot add '" + p_strFichero + "' to the archive: not a readable file";
  } else if (nombre.empty()) {
    error_ = "Cannot add '" + p_strFichero + "' to the archive: no name";
  } else {
    // Entry names must differ even when paths do: "/a/x" and "/b/x", both added without a name,
    // collide as "x".
    for (auto& f : ficheros_)
      if (f.second == nombre) error_ = "Cannot add '" + p_strFichero + "' to the archive: the name '" + nombre + "' is taken";
  }
  if (!error_.empty()) {
    fallo_ = true;
    return false;
  }
  ficheros_.emplace_back(p_strFichero, nombre);
  return true;
}

bool clsCompresor::booComprimir(const std::string& p_strDestino) {
  error_.clear();
  if (fallo_) {
    error_ = "A file could not be added to the archive";
    return false;
  }
  if (ficheros_.empty()) {
    error_ = "No file was added to the archive";
    return false;
  }
  std::string carpeta = plat::ParentFolder(p_strDestino);
  plat::FileSystem& fs = plat::CurrentFileSystem();
  std::string temporal;
  plat::Fd salida;
  try {
    // The temporary file shares the destination's folder because a rename cannot cross file
    // systems. For "envio.zip" its name starts with ".envio.zip.".
    salida = plat::Fd(fs, plat::CreateOpenTempFile(temporal, "." + plat::FileNameOf(p_strDestino) + ".", ".tmp",
                                                   carpeta.empty() ? "." : carpeta, fs));
  } catch (const std::exception& e) {
    error_ = e.what();
    return false;
  }
  auto descartar = [&] {
    salida.Reset();
    plat::Quietly([&] { plat::DeleteRegularFile(temporal, fs); });
  };
  // The archive is written into that file itself, never under a name of libzip's own.
  ArchivoEnDescriptor archivo(fs, salida.get());
  zip_error_t e;
  zip_error_init(&e);
  zip_source_t* destino = archivo.Fuente(&e);
  zip_t* z = destino ? zip_open_from_source(destino, ZIP_CREATE | ZIP_TRUNCATE, &e) : nullptr;
  if (!z) {
    error_ = "Cannot create the archive '" + p_strDestino + "': " + zip_error_strerror(&e);
    zip_error_fini(&e);
    // libzip takes over the source only when the open succeeds, so after a failure it must be
    // freed here.
    if (destino) zip_source_free(destino);
    descartar();
    return false;
  }
  zip_error_fini(&e);
  for (auto& [ruta, nombre] : ficheros_) {
    zip_source_t* src = zip_source_file(z, ruta.c_str(), 0, -1);
    zip_int64_t idx = src ? zip_file_add(z, nombre.c_str(), src, ZIP_FL_ENC_GUESS) : -1;
    if (idx < 0) {
      error_ = "Cannot add '" + ruta + "' to the archive: " + ZipErrorText(z);
      // A successful zip_file_add hands src to the archive; only a refused one is still ours to
      // free.
      if (src) zip_source_free(src);
      zip_discard(z);
      descartar();
      return false;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 9);
  }
  // libzip reads and compresses the queued files here, so they must stay in place until now. A
  // failed close keeps z alive, hence the discard.
  if (zip_close(z) != 0) {
    error_ = "Cannot write the archive '" + p_strDestino + "': " + ZipErrorText(z);
    zip_discard(z);
    descartar();
    return false;
  }
  // The archive reaches the medium before it takes its final name, so that a crash never leaves a
  // damaged archive under that name.
  if (fs.Fsync(salida.get()) != 0 || salida.Close() != 0) {
    error_ = "Cannot write the archive '" + p_strDestino + "': " + plat::SystemErrorText(errno);
    descartar();
    return false;
  }
  if (fs.Rename(temporal, p_strDestino) != 0) {
    error_ = "Cannot write the archive '" + p_strDestino + "': " + plat::SystemErrorText(errno);
    descartar();
    return false;
  }
  plat::DropTempFile(temporal);
  return true;
}

}  // namespace outside
