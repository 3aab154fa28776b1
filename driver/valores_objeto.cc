#include "driver/valores_objeto.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>
#include <string_view>

#include "driver/declaracion.h"
#include "driver/declarante.h"
#include "driver/presentacion.h"
#include "driver/presentador.h"
#include "outside/gestor_objetos.h"
#include "platform/failure.h"
#include "platform/text.h"
#include "platform/trap.h"
#include "xmlgen/conversiones.h"

namespace FuncionesEspecialesObjetos {

bool booAgregarObjeto(outside::clsGestorObjetos& p_Gestor, const std::string& p_strObjeto,
                      plat::ColeccionObjetos& p_colObjetos) {
  bool resultado = false;
  if (!plat::Trap("Agregar Objeto", [&] {
        const std::string nombre = plat::Trim(plat::UCase(p_strObjeto));
        plat::ValoresObjeto valores;
        if (!p_Gestor.booCrearObjeto(nombre, valores)) return;
        p_colObjetos.Add(std::move(valores), nombre);
        resultado = true;
      }))
    resultado = false;
  return resultado;
}

bool booExistePropiedad(const std::string& p_strObjeto, const std::string& p_strClave,
                        const plat::ColeccionObjetos& p_colObjetos) {
  const plat::ValoresObjeto* valores = p_colObjetos.Find(p_strObjeto);
  return valores != nullptr && valores->Contains(p_strClave);
}

bool booMaoMem(outside::clsGestorObjetos& p_Gestor, plat::ColeccionObjetos& p_colOrigen,
               plat::ColeccionObjetos& p_colDestino, const std::string& p_strObjeto) {
  bool resultado = true;
  // The definitions in definition order, walked in place: no list of keys is built per record,
  // and each value is found by its definition's position, not by its key.
  const std::vector<outside::DefinicionPropiedad>* definiciones = nullptr;
  if (!plat::Trap("MAO->MEM", [&] { definiciones = &p_Gestor.Propiedades(p_strObjeto); })) return false;
  const plat::ValoresObjeto* origen = p_colOrigen.Find(p_strObjeto);
  // Found once; when it is missing every property's write fails as before.
  plat::ValoresObjeto* destino = p_colDestino.Find(p_strObjeto);
  // The split's raw field and the destination's value of every definition, each object found
  // once (buffers kept for the next record). A destination that lacks a value is written
  // property by property, as it takes new entries.
  static thread_local std::vector<const plat::Value*> crudos;
  static thread_local std::vector<plat::Value*> destinos;
  crudos.assign(definiciones->size(), nullptr);
  if (origen) plat::Quietly([&] { p_Gestor.ValoresEnPosiciones(p_strObjeto, *origen, crudos); });
  destinos.clear();
  if (destino) plat::Quietly([&] { p_Gestor.ValoresEnPosiciones(p_strObjeto, *destino, destinos); });
  const bool en_su_sitio = destinos.size() == definiciones->size() &&
                           std::find(destinos.begin(), destinos.end(), nullptr) == destinos.end();
  for (size_t posicion = 0; posicion < definiciones->size(); ++posicion) {
    const outside::DefinicionPropiedad& d = (*definiciones)[posicion];
    const plat::Value* crudo = posicion < crudos.size() ? crudos[posicion] : nullptr;
    if (!crudo) continue;
    if (!plat::Trap("MAO->MEM", [&] {
          const std::string texto = crudo->AsText() ? *crudo->AsText() : crudo->ToText();
          const std::string& tipo = d.tipo;
          plat::Value valor;
          if (tipo == "CUR")
            valor = FuncConversionYColecciones::curBasMemCurrency(texto);
          else if (tipo == "BOO")
            valor = FuncConversionYColecciones::booBasMemBoolean(texto);
          else if (tipo == "LNG")
            valor = FuncConversionYColecciones::lngBasMemLong(texto);
          else if (tipo == "STR")
            valor = FuncConversionYColecciones::strBasMemString(texto);
          else
            plat::Raise(plat::kErrTypeMismatch, "Unknown type '" + tipo + "' of " + p_strObjeto + "." + d.propiedad);
          if (en_su_sitio) *destinos[posicion] = std::move(valor);
          else p_Gestor.booAsignarPropiedad(p_strObjeto, posicion, valor, destino ? *destino : p_colDestino.Item(p_strObjeto));
        }))
      resultado = false;
  }
  return resultado;
}

bool booObtenerValoresClave(outside::clsGestorObjetos& p_Gestor, plat::ColeccionObjetos& p_colObjetos,
                            const std::string& p_strObjeto, plat::ValoresCasillas& p_colCasillas) {
  bool resultado = true;
  const std::vector<outside::DefinicionPropiedad>* definiciones = nullptr;
  if (!plat::Trap("", [&] { definiciones = &p_Gestor.Propiedades(p_strObjeto); })) return false;
  for (size_t posicion = 0; posicion < definiciones->size(); ++posicion) {
    const outside::DefinicionPropiedad& d = (*definiciones)[posicion];
    if (!plat::Trap("", [&] {
          const int32_t casilla = d.casilla;
          if (casilla <= 0) return;
          plat::Currency importe;
          p_Gestor.booObtenerPropiedad(p_strObjeto, posicion, importe, p_colObjetos.Item(p_strObjeto));
          p_colCasillas.Add(plat::Value(FuncConversionYColecciones::strMemFicCurrency(importe, 0)),
                            "K_" + std::to_string(casilla));
        }))
      resultado = false;
  }
  return resultado;
}

std::string strCalcularDireccionEtiquetas(clsPresentacion& p_Presentacion, bool p_booPresentador) {
  std::string resultado;
  plat::Trap("Calcular Direcci\xF3n Para Etiquetas", [&] {
    outside::clsGestorObjetos& gestor = *p_Presentacion.clsGestorObjetos;
    const std::string objeto = p_booPresentador ? "PRESENTADOR" : "RETENEDOR";
    const plat::ValoresObjeto& valores =
        p_booPresentador ? p_Presentacion.objPresentador->colValores.Item("PRESENTADOR")
                         : p_Presentacion.colDeclaraciones.at(0)->objDeclarante->Valores().Item("RETENEDOR");
    auto texto = [&](const char* propiedad) {
      std::string t;
      gestor.booObtenerPropiedad(objeto, propiedad, t, valores);
      return plat::Trim(t);
    };
    const std::string calle = texto("SIGLAS") + " " + texto("VIA");
    std::string numero;
    if (p_booPresentador) {
      int32_t n = 0;
      gestor.booObtenerPropiedad(objeto, "NUMERO", n, valores);
      numero = std::to_string(n) + " " + texto("ESCALERA") + " " + texto("PISO") + " " + texto("PUERTA");
    } else {
      numero = texto("NUMERO") + " " + texto("LETRA") + " " + texto("ESCALERA") + " " + texto("PISO") + " " +
               texto("MANO");
    }
    const int64_t espacio = 24 - static_cast<int64_t>(numero.size());
    if (espacio < 0) plat::Raise(plat::kErrInvalidCall, "Invalid procedure call or argument");
    resultado = plat::Left(calle, espacio) + " " + numero;
  });
  return resultado;
}

}  // namespace FuncionesEspecialesObjetos

namespace {

// The number of a field text of plain digits between blanks, at most `cifras` digits after its
// leading zeros (the common text of an amount or integer field, zero-filled to its width); nothing
// for any other text, the general reading's case.
std::optional<int64_t> CifrasSencillas(std::string_view t, size_t cifras) {
  // A field of digits only (zero-filled to its width, the common case) read eight at a time: its
  // digits after the leading zeros are at most `cifras` exactly when its number is below 10^cifras.
  static constexpr int64_t kPotencias[] = {1,           10,           100,           1000,
                                           10000,       100000,       1000000,       10000000,
                                           100000000,   1000000000,   10000000000,   100000000000,
                                           1000000000000, 10000000000000, 100000000000000};
  if (int64_t n; cifras >= 1 && cifras < std::size(kPotencias) && plat::PlainDigits(t, 18, n))
    return n < kPotencias[cifras] ? std::optional<int64_t>(n) : std::nullopt;
  size_t a = 0, e = t.size();
  while (a < e && t[a] == ' ') ++a;
  if (a == e) return std::nullopt;
  while (t[e - 1] == ' ') --e;
  // Leading zeros (all but a last digit) count for nothing.
  while (a + 1 < e && t[a] == '0') ++a;
  if (e - a > cifras) return std::nullopt;
  int64_t n = 0;
  for (; a < e; ++a) {
    const char c = t[a];
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

namespace FuncConversionYColecciones {

plat::Currency curPanMemCurrency(const std::string& p_strTexto, int32_t p_lngDecimales) {
  plat::Currency resultado;
  bool demasiado_grande = false;
  plat::Trap("PAN->MEM (currency)", [&] {
    const std::string texto = plat::Trim(p_strTexto);
    if (texto.empty()) return;
    std::string signo, entero, decimales;
    SepararNumeroEnPartes(texto, strSeparadorDecimal(), signo, entero, decimales, 4);
    // An integer part that no amount can hold fails the conversion instead of counting as 0.
    if (!plat::Currency::Parse(entero)) {
      demasiado_grande = true;
      return;
    }
    resultado = curFormarCurrency(signo, entero, decimales);
    resultado = curRedondear(resultado, static_cast<int16_t>(p_lngDecimales < 0 ? 0 : p_lngDecimales > 4 ? 4 : p_lngDecimales));
  });
  if (demasiado_grande) plat::Raise(plat::kErrOverflow, "Importe demasiado grande: " + plat::Trim(p_strTexto));
  return resultado;
}

std::optional<plat::Currency> curCifrasCurrency(std::string_view p_strTexto) {
  // A blank field (an amount left out) reads as 0, as the general reading reads it.
  if (plat::IsBlank(p_strTexto)) return plat::Currency();
  // Up to 14 digits always fit an amount and read as whole units.
  if (const auto n = CifrasSencillas(p_strTexto, kCifrasImporte)) return plat::Currency::FromUnits(*n);
  return std::nullopt;
}

std::optional<int32_t> lngCifrasLong(std::string_view p_strTexto) {
  // Up to 9 digits always fit a 32-bit integer.
  if (const auto n = CifrasSencillas(p_strTexto, kCifrasEntero)) return static_cast<int32_t>(*n);
  return std::nullopt;
}

plat::Currency curBasMemCurrency(const std::string& p_strTexto) {
  if (const auto importe = curCifrasCurrency(p_strTexto)) return *importe;
  return curPanMemCurrency(plat::Replace(p_strTexto, ".", ","), 2);
}

bool booBasMemBoolean(const std::string& p_strTexto) {
  const std::string t = plat::Trim(plat::UCase(p_strTexto));
  return t == "S" || t == "X";
}

int32_t lngBasMemLong(const std::string& p_strTexto) {
  if (const auto n = lngCifrasLong(p_strTexto)) return *n;
  return lngPanMemLong(p_strTexto);
}

std::string strBasMemString(const std::string& p_strTexto) { return plat::Trim(p_strTexto); }

std::string strMemBasCurrency(plat::Currency p_curValor, int32_t p_lngDecimales) {
  std::string resultado;
  plat::Trap("MEM->BAS (currency)", [&] {
    const int16_t d = static_cast<int16_t>(p_lngDecimales < 0 ? 0 : p_lngDecimales > 4 ? 4 : p_lngDecimales);
    resultado = strMemPanCurrency(p_curValor, false, d, false);
    const std::string separador = strSeparadorDecimal();
    if (separador != ".") resultado = plat::Replace(resultado, separador, ".");
  });
  return resultado;
}

std::string strMemFicCurrency(plat::Currency p_curValor, int32_t p_lngDecimales) {
  // Whole units without decimals (every boxed amount): 0 is written as nothing, others as their digits.
  if (p_lngDecimales <= 0 && p_curValor.IsWhole() && p_curValor.raw() >= 0)
    return p_curValor.raw() == 0 ? std::string() : std::to_string(p_curValor.WholeUnits());
  std::string resultado;
  plat::Trap("MEM->FIC (currency)", [&] { resultado = strMemBasCurrency(p_curValor, p_lngDecimales); });
  return resultado;
}

}  // namespace FuncConversionYColecciones
