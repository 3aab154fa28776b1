#include "driver/funciones_basicas.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "driver/version.h"
#include "outside/gestor_parametros.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/trap.h"

namespace {

// Windows-1252 code -> its character in the data-file form.
constexpr std::array<unsigned char, 256> kFormaHost = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x21, 0x20, 0x23, 0x24, 0x25, 0x26, 0x20, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x20, 0x5C, 0x20, 0x20, 0x5F,
    0x20, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x45, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x20, 0x20, 0x43, 0x4C, 0x20, 0xD1, 0x20, 0x20, 0x20, 0x43, 0x20, 0x20, 0x20, 0x20, 0x52, 0x20,
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0xD1, 0xD1, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0x58, 0x30, 0x55, 0x55, 0x55, 0x55, 0x59, 0x50, 0x42,
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0x4F, 0xD1, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0x2F, 0x30, 0x55, 0x55, 0x55, 0x55, 0x59, 0x50, 0x59,};


// Sixteen bytes of a data line at once, asked whether the form keeps each as it is. The table maps
// to itself the blank, '!', '#' to '&', '(' to 'Z', '\\', '_' and the capital N-tilde (0xD1); the
// question leaves out only '\\' and '_' (rare in a data line: a block holding one is converted
// byte by byte, to the same form), so that it takes no more vector instructions than asking for
// blanks, digits and capitals alone did.
using Bloque = unsigned char __attribute__((vector_size(16)));
// 0xFF where the byte stays.
inline Bloque Quedan(const char* p) {
  Bloque v;
  std::memcpy(&v, p, sizeof v);
  const Bloque tramo = (v - static_cast<unsigned char>(' ')) < static_cast<unsigned char>('Z' - ' ' + 1);
  const Bloque comillas = (v == static_cast<unsigned char>('"')) | (v == static_cast<unsigned char>('\''));
  return (tramo & ~comillas) | (v == static_cast<unsigned char>(0xD1));
}
inline bool booTodosQuedan(Bloque todos) {
#if defined(__SSE2__)
  using Bytes = char __attribute__((vector_size(16)));
  return __builtin_ia32_pmovmskb128(reinterpret_cast<Bytes>(todos)) == 0xFFFF;
#else
  uint64_t a, b;
  std::memcpy(&a, &todos, 8);
  std::memcpy(&b, reinterpret_cast<const char*>(&todos) + 8, 8);
  return (a & b) == ~uint64_t{0};
#endif
}
bool booBloqueSinCambios(const char* p) { return booTodosQuedan(Quedan(p)); }
// Thirty-two bytes asked at once: a data line mostly has nothing to change.
bool booDobleBloqueSinCambios(const char* p) { return booTodosQuedan(Quedan(p) & Quedan(p + 16)); }

// Whether a whole line of sixteen bytes or more stays as it is, asked in one pass that keeps only
// the lowest and the highest byte seen and whether a quote was: every byte from the blank to 'Z'
// and no quote among them. It takes fewer instructions a block than asking each block what stays;
// a line that holds anything else (a lowercase or accented letter, the N-tilde, a quote) is then
// asked block by block.
bool booLineaSinCambios(const char* c, size_t longitud) {
  auto cargar = [c](size_t k) {
    Bloque v;
    std::memcpy(&v, c + k, sizeof v);
    return v;
  };
  auto comillas = [](Bloque v) -> Bloque {
    return (v == static_cast<unsigned char>('"')) | (v == static_cast<unsigned char>('\''));
  };
  // The last sixteen bytes start the pass: they cover what the blocks before leave.
  Bloque menor = cargar(longitud - 16), mayor = menor, vistas = comillas(menor);
  auto sumar = [&](Bloque v) {
    menor = v < menor ? v : menor;
    mayor = v > mayor ? v : mayor;
    vistas |= comillas(v);
  };
  size_t i = 0;
  for (; i + 32 < longitud; i += 32) {
    sumar(cargar(i));
    sumar(cargar(i + 16));
  }
  if (i + 16 < longitud) sumar(cargar(i));
  const Bloque bien = (menor >= static_cast<unsigned char>(' ')) & (mayor <= static_cast<unsigned char>('Z')) & ~vistas;
  return booTodosQuedan(bien);
}

void ConvertirBytes(char* c, size_t desde, size_t hasta) {
  for (size_t j = desde; j < hasta; ++j) c[j] = static_cast<char>(kFormaHost[static_cast<unsigned char>(c[j])]);
}

}  // namespace

bool booConvertir_Cadena_HOST(std::string& texto) {
  const size_t longitud = texto.size();
  char* c = texto.data();
  if (longitud < 16) {
    ConvertirBytes(c, 0, longitud);
    return true;
  }
  if (booLineaSinCambios(c, longitud)) return true;
  auto convertir16 = [&](size_t i) {
    if (!booBloqueSinCambios(c + i)) ConvertirBytes(c, i, i + 16);
  };
  size_t i = 0;
  for (; i + 32 <= longitud; i += 32) {
    if (booDobleBloqueSinCambios(c + i)) continue;
    convertir16(i);
    convertir16(i + 16);
  }
  if (i + 16 <= longitud) {
    convertir16(i);
    i += 16;
  }
  // The bytes left after the blocks are asked as the last sixteen of the line, some of them asked
  // before: a converted byte stays as it is.
  if (i < longitud && !booBloqueSinCambios(c + longitud - 16)) ConvertirBytes(c, i, longitud);
  return texto.size() == longitud;
}

std::string strConvertir_Cadena_HOST_OEM(std::string& texto) {
  std::string resultado;
  plat::Quietly([&] {
    if (booConvertir_Cadena_HOST(texto)) resultado = plat::AnsiToOem(texto);
  });
  return resultado;
}

std::string strVersionImpreso(const outside::clsGestorParametros& parametros, const std::string& sufijo) {
  std::string parte_sufijo, digito, etiqueta;
  plat::Quietly([&] { parte_sufijo = plat::Trim(sufijo).empty() ? "" : "-" + sufijo; });
  plat::Quietly([&] { digito = parametros.BooKvr() ? "1" : "2"; });
  etiqueta = "V" + std::to_string(valdrun::kVersionMayor) + "." + std::to_string(valdrun::kVersionMenor);
  if (valdrun::kVersionRevision > 0) etiqueta += "." + std::to_string(valdrun::kVersionRevision);
  return etiqueta + " " + digito + parte_sufijo;
}
