#include "driver/copia_tipada.h"

#include "driver/valores_objeto.h"
#include "outside/gestor_objetos.h"
#include "platform/trap.h"

bool CopiaTipada::Preparar(outside::clsGestorObjetos& p_Gestor, const std::shared_ptr<const plat::KeyTable>& p_Origen,
                           const std::shared_ptr<const plat::KeyTable>& p_Destino) {
  gestor_ = &p_Gestor;
  carga_ = p_Gestor.NumeroCarga();
  origen_ = p_Origen;
  destino_ = p_Destino;
  preparada_ = false;
  campos_.clear();
  const std::vector<outside::DefinicionPropiedad>* definiciones = nullptr;
  if (!plat::Quietly([&] { definiciones = &p_Gestor.Propiedades(objeto_); })) return false;
  for (const outside::DefinicionPropiedad& d : *definiciones) {
    const size_t destino = p_Destino->Find(d.propiedad);
    if (destino == p_Destino->Size()) return false;
    Conversion conversion;
    if (d.tipo == "CUR") conversion = Conversion::Importe;
    else if (d.tipo == "BOO") conversion = Conversion::Booleano;
    else if (d.tipo == "LNG") conversion = Conversion::Entero;
    else if (d.tipo == "STR") conversion = Conversion::Texto;
    else return false;
    const size_t origen = p_Origen->Find(d.propiedad);
    if (origen != p_Origen->Size()) campos_.push_back(Campo{origen, destino, conversion});
  }
  preparada_ = true;
  return true;
}

bool CopiaTipada::Copiar(outside::clsGestorObjetos& p_Gestor, const plat::ColeccionObjetos& p_colOrigen,
                         plat::ColeccionObjetos& p_colDestino) {
  const plat::ValoresObjeto* origen = p_colOrigen.Find(objeto_);
  plat::ValoresObjeto* destino = p_colDestino.Find(objeto_);
  // The slots hold every value only while both follow their whole tables.
  const bool forma = origen && destino && origen->SharedKeys() && destino->SharedKeys() &&
                     static_cast<size_t>(origen->Count()) == origen->SharedKeys()->Size() &&
                     static_cast<size_t>(destino->Count()) == destino->SharedKeys()->Size();
  if (forma && (gestor_ != &p_Gestor || carga_ != p_Gestor.NumeroCarga() || origen_ != origen->SharedKeys() ||
                destino_ != destino->SharedKeys()))
    Preparar(p_Gestor, origen->SharedKeys(), destino->SharedKeys());
  if (!forma || !preparada_) {
    // booMaoMem takes the split as it is given to it; it only reads it.
    return FuncionesEspecialesObjetos::booMaoMem(p_Gestor, const_cast<plat::ColeccionObjetos&>(p_colOrigen),
                                                 p_colDestino, objeto_);
  }
  bool resultado = true;
  for (const Campo& c : campos_) {
    const plat::Value& crudo = *origen->AtKeySlot(c.origen);
    plat::Value& valor = *destino->AtKeySlot(c.destino);
    if (!plat::Trap("MAO->MEM", [&] {
          const std::string* leido = crudo.AsText();
          const std::string texto = leido ? std::string() : crudo.ToText();
          const std::string& t = leido ? *leido : texto;
          namespace fc = FuncConversionYColecciones;
          switch (c.conversion) {
            case Conversion::Importe: valor = fc::curBasMemCurrency(t); break;
            case Conversion::Booleano: valor = fc::booBasMemBoolean(t); break;
            case Conversion::Entero: valor = fc::lngBasMemLong(t); break;
            case Conversion::Texto: {
              // Trimmed of blanks at both ends, as strBasMemString, into the value's own text.
              size_t b = 0, e = t.size();
              while (b < e && t[b] == ' ') ++b;
              while (e > b && t[e - 1] == ' ') --e;
              valor.AssignText(std::string_view(t).substr(b, e - b));
              break;
            }
          }
        }))
      resultado = false;
  }
  return resultado;
}
