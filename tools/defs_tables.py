# Tables of the program folder's definition files: objects, properties, data-file record layouts and
# PDF-data record layouts. tools/gen_definitions.py writes _PRN/OBJ_OBJ.TXT, OBJ_PRO.TXT, F_ENT.TXT and
# F_PDF.TXT from these tables; tools/gen_layout_doc.py and tools/gen_sample.py read F_ENT.TXT back.
#
# Box-number ranges (unique over all objects, so any set of objects can be flattened together):
#   RETENEDOR 101-119 and 122, DEC_193 201-239, PRESENTADOR 301-326, OTROS 401-406, PDF193 451-458,
#   INTERNET 501-524, PERCEPTOR 601-607.
# The alternate boxes of PRESENTADOR put the presenter's values into the declarant's boxes (1xx/2xx)
# when the presenter block of the Internet file is flattened with the option True.

OBJECTS = [
    ("PRESENTADOR", "Presentador", "Aurkezlea"),
    ("RETENEDOR", "Retenedor (declarante)", "Atxikitzailea (aitorlea)"),
    ("DEC_193", "Declaración modelo 193", "193 ereduko aitorpena"),
    ("PERCEPTOR", "Perceptor", "Hartzailea"),
    ("OTROS", "Otros datos de la presentación", "Aurkezpenaren beste datu batzuk"),
    ("INTERNET", "Datos de la presentación por Internet", "Interneteko aurkezpenaren datuak"),
    ("PDF193", "Imágenes de códigos de barras", "Barra-kodeen irudiak"),
]

# A record field: (start, field/property, object, width, class, type, mandatory, box, alt, es, eu).
# object "" is a field of no object (only TIPO_REG). start 0 means "right after the previous field".


# A property of no record ("EXTRA" lists) is written by the program: `by` names the output routes
# whose code writes it (PAPEL, INTERNET); a record's property is loaded on every route.
PAPEL, RED = "papel", "internet"
AMBAS = (PAPEL, RED)


def F(start, key, obj, width, cls, typ, mand, box, alt, es, eu, by=()):
    return dict(start=start, key=key, obj=obj, width=width, cls=cls, typ=typ, mand=mand, box=box,
                alt=alt, es=es, eu=eu, by=tuple(by))


TIPO = lambda: F(1, "TIPO_REG", "", 1, "A", "", "N", 0, 0, "Tipo de registro", "Erregistro mota")

RECORDS = {}
LENGTHS = {"0": 250, "6": 65, "1": 250, "8": 410, "2": 250, "9": 250}

P = "PRESENTADOR"
RECORDS["0"] = [
    TIPO(),
    F(2, "MODELO_0", P, 3, "N", "LNG", "S", 301, 101, "Modelo (presentador)", "Eredua (aurkezlea)"),
    F(5, "EJERCICIO_0", P, 4, "N", "LNG", "S", 302, 102, "Ejercicio (presentador)", "Ekitaldia (aurkezlea)"),
    F(9, "NIF_PRE_0", P, 9, "A", "STR", "S", 303, 103, "NIF del presentador", "Aurkezlearen IFZ"),
    F(18, "NOMBRE_PRE", P, 40, "A", "STR", "S", 304, 104, "Apellidos y nombre o razón social del presentador",
      "Aurkezlearen abizenak eta izena edo sozietatearen izena"),
    F(58, "SIGLAS", P, 2, "A", "STR", "N", 305, 105, "Siglas de la vía pública (presentador)",
      "Bide publikoaren siglak (aurkezlea)"),
    F(60, "VIA", P, 30, "A", "STR", "S", 306, 106, "Nombre de la vía pública (presentador)",
      "Bide publikoaren izena (aurkezlea)"),
    F(90, "NUMERO", P, 5, "N", "LNG", "N", 307, 107, "Número de la vía pública (presentador)",
      "Bide publikoko zenbakia (aurkezlea)"),
    F(95, "LETRA", P, 1, "A", "STR", "N", 308, 108, "Letra (presentador)", "Letra (aurkezlea)"),
    F(96, "ESCALERA", P, 2, "A", "STR", "N", 309, 109, "Escalera (presentador)", "Eskailera (aurkezlea)"),
    F(98, "PISO", P, 3, "A", "STR", "N", 310, 110, "Piso (presentador)", "Solairua (aurkezlea)"),
    F(101, "PUERTA", P, 4, "A", "STR", "N", 311, 111, "Puerta (presentador)", "Atea (aurkezlea)"),
    F(105, "CP", P, 5, "N", "LNG", "S", 0, 0, "Código postal (presentador)", "Posta kodea (aurkezlea)"),
    F(110, "MUNICIPIO", P, 26, "A", "STR", "S", 313, 113, "Municipio (presentador)", "Udalerria (aurkezlea)"),
    F(136, "PROVINCIA_COD", P, 2, "N", "LNG", "S", 0, 0, "Código de provincia (presentador)",
      "Probintziaren kodea (aurkezlea)"),
    F(138, "TEL_CONTACTO", P, 9, "N", "LNG", "N", 315, 115, "Teléfono de contacto (presentador)",
      "Harremanetarako telefonoa (aurkezlea)"),
    F(147, "NOM_CONTACTO", P, 40, "A", "STR", "S", 316, 116, "Persona de contacto (presentador)",
      "Harremanetarako pertsona (aurkezlea)"),
    F(187, "REF", P, 13, "A", "STR", "S", 317, 317, "Referencia de la presentación",
      "Aurkezpenaren erreferentzia"),
    F(200, "FIRMA_LOC", P, 20, "A", "STR", "S", 0, 0, "Lugar de la firma (presentador)",
      "Sinaduraren tokia (aurkezlea)"),
    F(220, "FIRMA_DIA", P, 2, "N", "LNG", "S", 0, 0, "Día de la firma (presentador)",
      "Sinaduraren eguna (aurkezlea)"),
    F(222, "FIRMA_MES", P, 10, "A", "STR", "S", 0, 0, "Mes de la firma (presentador)",
      "Sinaduraren hilabetea (aurkezlea)"),
    F(232, "FIRMA_ANO", P, 4, "N", "LNG", "S", 0, 0, "Año de la firma (presentador)",
      "Sinaduraren urtea (aurkezlea)"),
    F(236, "ORIGEN_FIC", P, 1, "A", "STR", "N", 0, 0, "Origen del fichero (presentador)",
      "Fitxategiaren jatorria (aurkezlea)"),
    F(237, "SOPORTE", P, 1, "A", "STR", "N", 0, 0, "Tipo de soporte (presentador)",
      "Euskarri mota (aurkezlea)"),
    F(238, "SELLO", P, 13, "A", "STR", "N", 0, 0, "Sello de la validación (presentador)",
      "Balidazioaren zigilua (aurkezlea)"),
]
RECORDS["6"] = [
    TIPO(),
    F(2, "MODELO_6", P, 3, "N", "LNG", "S", 0, 0, "Modelo (registro adicional del presentador)",
      "Eredua (aurkezlearen erregistro gehigarria)"),
    F(5, "EJERCICIO_6", P, 4, "N", "LNG", "S", 0, 0, "Ejercicio (registro adicional del presentador)",
      "Ekitaldia (aurkezlearen erregistro gehigarria)"),
    F(9, "NIF_PRE_6", P, 9, "A", "STR", "S", 0, 0, "NIF del presentador (registro adicional)",
      "Aurkezlearen IFZ (erregistro gehigarria)"),
    F(18, "TOT_RETENEDORES", P, 5, "N", "LNG", "S", 318, 318, "Número total de retenedores declarantes",
      "Aitorle diren atxikitzaileen guztizko kopurua"),
    F(23, "TOT_PERCEPTORES", P, 9, "N", "LNG", "S", 319, 319, "Número total de perceptores",
      "Hartzaileen guztizko kopurua"),
]
# Properties of the presenter that no record carries: written by the paper and Internet routes.
PRESENTADOR_EXTRA = [
    F(0, "PROVINCIA", P, 30, "", "STR", "N", 314, 114, "Provincia (presentador)", "Probintzia (aurkezlea)",
      AMBAS),
    F(0, "BASE_RET_IC", P, 15, "", "CUR", "N", 321, 203, "Base de retenciones e ingresos a cuenta (presentación)",
      "Atxikipen eta konturako sarreren oinarria (aurkezpena)", AMBAS),
    F(0, "RET_IC", P, 15, "", "CUR", "N", 322, 204, "Retenciones e ingresos a cuenta (presentación)",
      "Atxikipenak eta konturako sarrerak (aurkezpena)", AMBAS),
    F(0, "RET_IC_ING", P, 15, "", "CUR", "N", 323, 205, "Retenciones e ingresos a cuenta ingresados (presentación)",
      "Ordaindutako atxikipenak eta konturako sarrerak (aurkezpena)", AMBAS),
    F(0, "ING_EJ_ANT", P, 15, "", "CUR", "N", 324, 206, "Ingresos de ejercicios anteriores (presentación)",
      "Aurreko ekitaldietako sarrerak (aurkezpena)", AMBAS),
    F(0, "PERIODIF_RIC_ING", P, 15, "", "CUR", "N", 325, 207,
      "Retenciones e ingresos a cuenta ingresados por periodificación (presentación)",
      "Periodifikazioagatik ordaindutako atxikipenak eta konturako sarrerak (aurkezpena)", AMBAS),
    F(0, "GASTOS", P, 15, "", "CUR", "N", 326, 208, "Gastos (presentación)", "Gastuak (aurkezpena)", AMBAS),
]

R, D = "RETENEDOR", "DEC_193"
RECORDS["1"] = [
    TIPO(),
    F(2, "MODELO_1", R, 3, "N", "LNG", "S", 101, 0, "Modelo (declarante)", "Eredua (aitorlea)"),
    F(5, "EJERCICIO_1", R, 4, "N", "LNG", "S", 102, 0, "Ejercicio (declarante)", "Ekitaldia (aitorlea)"),
    F(9, "NIF_RET_1", R, 9, "A", "STR", "S", 103, 0, "NIF del declarante", "Aitorlearen IFZ"),
    F(18, "NOMBRE_RET_1", R, 40, "A", "STR", "S", 104, 0, "Apellidos y nombre o razón social del declarante",
      "Aitorlearen abizenak eta izena edo sozietatearen izena"),
    F(58, "SOPORTE", R, 1, "A", "STR", "N", 0, 0, "Tipo de soporte (declarante)", "Euskarri mota (aitorlea)"),
    F(59, "REF_1", D, 13, "N", "STR", "S", 201, 0, "Número de referencia de la declaración",
      "Aitorpenaren erreferentzia-zenbakia"),
    F(72, "COMPLEMENTARIA", R, 1, "A", "STR", "N", 0, 0, "Declaración complementaria", "Aitorpen osagarria"),
    F(73, "SUSTITUTIVA", R, 1, "A", "STR", "N", 0, 0, "Declaración sustitutiva", "Ordezko aitorpena"),
    F(74, "REF_ANTERIOR", R, 13, "A", "STR", "N", 117, 0, "Referencia de la declaración anterior",
      "Aurreko aitorpenaren erreferentzia"),
    F(87, "TOT_PER", D, 9, "N", "LNG", "S", 202, 0, "Número total de perceptores (declaración)",
      "Hartzaileen guztizko kopurua (aitorpena)"),
    F(96, "BASE_RET_IC", D, 15, "N", "CUR", "N", 203, 0, "Base de retenciones e ingresos a cuenta (declaración)",
      "Atxikipen eta konturako sarreren oinarria (aitorpena)"),
    F(111, "RET_IC", D, 15, "N", "CUR", "N", 204, 0, "Retenciones e ingresos a cuenta (declaración)",
      "Atxikipenak eta konturako sarrerak (aitorpena)"),
    F(126, "RET_IC_ING", D, 15, "N", "CUR", "N", 205, 0,
      "Retenciones e ingresos a cuenta ingresados (declaración)",
      "Ordaindutako atxikipenak eta konturako sarrerak (aitorpena)"),
    F(141, "ING_EJ_ANT", D, 15, "N", "CUR", "N", 206, 0, "Ingresos de ejercicios anteriores (declaración)",
      "Aurreko ekitaldietako sarrerak (aitorpena)"),
    F(156, "PERIODIF_RIC_ING", D, 15, "N", "CUR", "N", 207, 0,
      "Retenciones e ingresos a cuenta ingresados por periodificación (declaración)",
      "Periodifikazioagatik ordaindutako atxikipenak eta konturako sarrerak (aitorpena)"),
    F(171, "GASTOS", D, 15, "N", "CUR", "N", 208, 0, "Gastos (declaración)", "Gastuak (aitorpena)"),
    F(186, "FIRMA_LOC_1", D, 20, "A", "STR", "S", 0, 0, "Lugar de la firma (declaración)",
      "Sinaduraren tokia (aitorpena)"),
    F(206, "FIRMA_DIA_1", D, 2, "N", "LNG", "S", 0, 0, "Día de la firma (declaración)",
      "Sinaduraren eguna (aitorpena)"),
    F(208, "FIRMA_MES_1", D, 10, "A", "STR", "S", 0, 0, "Mes de la firma (declaración)",
      "Sinaduraren hilabetea (aitorpena)"),
    F(218, "FIRMA_ANO_1", D, 4, "N", "LNG", "S", 0, 0, "Año de la firma (declaración)",
      "Sinaduraren urtea (aitorpena)"),
    F(222, "ORIGEN_FIC", R, 1, "A", "STR", "N", 122, 0, "Origen del fichero (declarante)",
      "Fitxategiaren jatorria (aitorlea)"),
    F(223, "SELLO", R, 13, "A", "STR", "N", 0, 0, "Sello de la validación (declarante)",
      "Balidazioaren zigilua (aitorlea)"),
    F(236, "NATURALEZA", R, 1, "A", "STR", "N", 118, 0, "Declarante sin obligación de retener (S)",
      "Atxikitzeko betebeharrik gabeko aitorlea (S)"),
]
MESES = [("ENERO", "Enero", "Urtarrila"), ("FEBRERO", "Febrero", "Otsaila"), ("MARZO", "Marzo", "Martxoa"),
         ("ABRIL", "Abril", "Apirila"), ("MAYO", "Mayo", "Maiatza"), ("JUNIO", "Junio", "Ekaina"),
         ("JULIO", "Julio", "Uztaila"), ("AGOSTO", "Agosto", "Abuztua"),
         ("SEPTIEMBRE", "Septiembre", "Iraila"), ("OCTUBRE", "Octubre", "Urria"),
         ("NOVIEMBRE", "Noviembre", "Azaroa"), ("DICIEMBRE", "Diciembre", "Abendua")]
RECORDS["8"] = [
    TIPO(),
    F(2, "MODELO_8", R, 3, "N", "LNG", "S", 0, 0, "Modelo (registro adicional del declarante)",
      "Eredua (aitorlearen erregistro gehigarria)"),
    F(5, "EJERCICIO_8", R, 4, "N", "LNG", "S", 0, 0, "Ejercicio (registro adicional del declarante)",
      "Ekitaldia (aitorlearen erregistro gehigarria)"),
    F(9, "NIF_RET_8", R, 9, "A", "STR", "S", 0, 0, "NIF del declarante (registro adicional)",
      "Aitorlearen IFZ (erregistro gehigarria)"),
    F(18, "NOMBRE_RET_8", R, 40, "A", "STR", "S", 0, 0,
      "Apellidos y nombre o razón social del declarante (registro adicional)",
      "Aitorlearen abizenak eta izena edo sozietatearen izena (erregistro gehigarria)"),
    F(58, "SIGLAS", R, 2, "A", "STR", "N", 105, 0, "Siglas de la vía pública (declarante)",
      "Bide publikoaren siglak (aitorlea)"),
    F(60, "VIA", R, 30, "A", "STR", "S", 106, 0, "Nombre de la vía pública (declarante)",
      "Bide publikoaren izena (aitorlea)"),
    F(90, "NUMERO", R, 5, "A", "STR", "N", 107, 0, "Número de la vía pública (declarante)",
      "Bide publikoko zenbakia (aitorlea)"),
    F(95, "LETRA", R, 1, "A", "STR", "N", 108, 0, "Letra (declarante)", "Letra (aitorlea)"),
    F(96, "ESCALERA", R, 2, "A", "STR", "N", 109, 0, "Escalera (declarante)", "Eskailera (aitorlea)"),
    F(98, "PISO", R, 3, "A", "STR", "N", 110, 0, "Piso (declarante)", "Solairua (aitorlea)"),
    F(101, "MANO", R, 4, "A", "STR", "N", 111, 0, "Mano o puerta (declarante)", "Eskua edo atea (aitorlea)"),
    F(105, "CP", R, 5, "N", "LNG", "S", 0, 0, "Código postal (declarante)", "Posta kodea (aitorlea)"),
    F(110, "MUNICIPIO", R, 30, "A", "STR", "S", 113, 0, "Municipio (declarante)", "Udalerria (aitorlea)"),
    F(140, "PROVINCIA_COD", R, 2, "N", "LNG", "S", 0, 0, "Código de provincia (declarante)",
      "Probintziaren kodea (aitorlea)"),
    F(142, "TEL_CONTACTO", R, 9, "N", "LNG", "N", 115, 0, "Teléfono de contacto (declarante)",
      "Harremanetarako telefonoa (aitorlea)"),
    F(151, "NOM_CONTACTO", R, 40, "A", "STR", "S", 116, 0, "Persona de contacto (declarante)",
      "Harremanetarako pertsona (aitorlea)"),
]
_pos = 191
for i, (k, es, eu) in enumerate(MESES):
    RECORDS["8"].append(F(_pos, k, D, 12, "N", "CUR", "N", 211 + i, 0, "Ingresos a cuenta de " + es.lower(),
                          eu + "ko konturako sarrerak"))
    _pos += 12
RECORDS["8"].append(F(_pos, "TOTAL", D, 14, "N", "CUR", "N", 223, 0, "Total de los ingresos mensuales",
                      "Hileko sarreren guztizkoa"))
RETENEDOR_EXTRA = [
    F(0, "PROVINCIA", R, 30, "", "STR", "N", 114, 0, "Provincia (declarante)", "Probintzia (aitorlea)", AMBAS),
]
DEC_193_EXTRA = [
    F(0, "EJ_ADMON", D, 1, "", "STR", "N", 230, 0, "Ejemplar para la Administración", "Administrazioarentzako alea",
      [PAPEL]),
    F(0, "EJ_INTERESADO", D, 1, "", "STR", "N", 231, 0, "Ejemplar para el interesado", "Interesdunarentzako alea",
      [PAPEL]),
    F(0, "IMP_FIRMA", D, 60, "", "STR", "N", 232, 0, "Lugar y fecha de la firma", "Sinaduraren tokia eta data",
      [PAPEL]),
    F(0, "SELLO", D, 13, "", "STR", "N", 233, 0, "Sello de la validación", "Balidazioaren zigilua", [PAPEL]),
    F(0, "VERSION", D, 20, "", "STR", "N", 234, 0, "Versión del programa", "Programaren bertsioa", [PAPEL]),
    F(0, "CP_IMP", D, 5, "", "STR", "N", 235, 0, "Código postal impreso", "Inprimatutako posta kodea",
      [PAPEL]),
    F(0, "DEC_COMP", D, 1, "", "STR", "N", 236, 0, "Marca de declaración complementaria",
      "Aitorpen osagarriaren marka", [PAPEL]),
    F(0, "DEC_SUST", D, 1, "", "STR", "N", 237, 0, "Marca de declaración sustitutiva",
      "Ordezko aitorpenaren marka", [PAPEL]),
    F(0, "INDIVIDUAL", D, 1, "", "STR", "N", 238, 0, "Presentación individual", "Banakako aurkezpena", [PAPEL]),
    F(0, "COL_RETENEDOR", D, 1, "", "STR", "N", 239, 0, "Presentación colectiva", "Taldeko aurkezpena", [PAPEL]),
]

E = "PERCEPTOR"
RECORDS["2"] = [
    TIPO(),
    F(2, "MODELO_2", E, 3, "N", "LNG", "S", 0, 0, "Modelo (perceptor)", "Eredua (hartzailea)"),
    F(5, "EJERCICIO_2", E, 4, "N", "LNG", "S", 0, 0, "Ejercicio (perceptor)", "Ekitaldia (hartzailea)"),
    F(9, "NIF_RET_2", E, 9, "A", "STR", "S", 0, 0, "NIF del declarante (registro de perceptor)",
      "Aitorlearen IFZ (hartzailearen erregistroa)"),
    F(18, "NIF_PER_2", E, 9, "A", "STR", "N", 0, 0, "NIF del perceptor", "Hartzailearen IFZ"),
    F(27, "NIF_REP_2", E, 9, "A", "STR", "N", 0, 0, "NIF del representante legal", "Legezko ordezkariaren IFZ"),
    F(36, "NOM_PER_2", E, 40, "A", "STR", "S", 0, 0, "Apellidos y nombre o razón social del perceptor",
      "Hartzailearen abizenak eta izena edo sozietatearen izena"),
    F(76, "COD_PRO", E, 2, "N", "LNG", "N", 0, 0, "Código de provincia (perceptor)",
      "Probintziaren kodea (hartzailea)"),
    F(78, "CLAVE_PER", E, 1, "A", "STR", "S", 0, 0, "Clave de percepción", "Ordainsariaren gakoa"),
    F(79, "CLAVE", E, 1, "N", "LNG", "N", 0, 0, "Clave de código del emisor", "Jaulkitzailearen kodearen gakoa"),
    F(80, "NATURALEZA", E, 2, "N", "LNG", "S", 0, 0, "Naturaleza de la percepción", "Ordainsariaren izaera"),
    F(82, "PAGO", E, 1, "N", "LNG", "N", 0, 0, "Pago", "Ordainketa"),
    F(83, "TIPO_COD", E, 1, "A", "STR", "N", 0, 0, "Tipo de código de la cuenta de valores",
      "Balore-kontuaren kode mota"),
    F(84, "COD_CV", E, 20, "A", "STR", "N", 0, 0, "Código de la cuenta de valores", "Balore-kontuaren kodea"),
    F(104, "PENDIENTE", E, 1, "A", "STR", "N", 0, 0, "Valores pendientes de abono", "Ordaintzeke dauden baloreak"),
    F(105, "EJ_DEVENGO", E, 4, "N", "LNG", "N", 0, 0, "Ejercicio de devengo", "Sortzapen ekitaldia"),
    F(109, "TIPO_PER", E, 1, "N", "LNG", "S", 0, 0, "Tipo de percepción", "Ordainsari mota"),
    F(110, "IMP_PER", E, 13, "N", "CUR", "S", 601, 0, "Importe de la percepción", "Ordainsariaren zenbatekoa"),
    F(123, "MULTIPLICADOR", E, 3, "N", "LNG", "N", 0, 0, "Porcentaje multiplicador", "Biderkatzailearen ehunekoa"),
    F(126, "IMP_NOINT", E, 13, "N", "CUR", "N", 602, 0, "Importe no integrado", "Integratu gabeko zenbatekoa"),
    F(139, "BASE_RET_IC", E, 13, "N", "CUR", "N", 603, 0,
      "Base de retenciones e ingresos a cuenta (perceptor)",
      "Atxikipen eta konturako sarreren oinarria (hartzailea)"),
    F(152, "RET", E, 4, "N", "CUR", "N", 604, 0, "Porcentaje de retención", "Atxikipenaren ehunekoa"),
    F(156, "RET_IC", E, 13, "N", "CUR", "N", 605, 0, "Retenciones e ingresos a cuenta (perceptor)",
      "Atxikipenak eta konturako sarrerak (hartzailea)"),
    F(169, "ING_EJ_ANT", E, 13, "N", "CUR", "N", 606, 0,
      "Ingresos de ejercicios anteriores por periodificación (perceptor)",
      "Periodifikazioagatiko aurreko ekitaldietako sarrerak (hartzailea)"),
    F(182, "N_DECLARANTE", E, 1, "A", "STR", "N", 0, 0, "Perceptor sin obligación de declarar (S)",
      "Aitortzeko betebeharrik gabeko hartzailea (S)"),
    F(183, "MEDIADOR", E, 1, "A", "STR", "N", 0, 0, "Mediador", "Bitartekaria"),
    F(184, "COD_EMISOR", E, 12, "A", "STR", "N", 0, 0, "Código del emisor", "Jaulkitzailearen kodea"),
]
# The expenses record: a "2" line whose "CLAVE" is not numeric. Its common fields keep the positions of
# the "2" record; its amount lies where a "2" record is blank, so that a "9" line split by the "2" layout
# reads 0 in every amount of a perceptor.
RECORDS["9"] = [
    TIPO(),
    F(2, "MODELO_9", E, 3, "N", "LNG", "S", 0, 0, "Modelo (registro de gastos)", "Eredua (gastuen erregistroa)"),
    F(5, "EJERCICIO_9", E, 4, "N", "LNG", "S", 0, 0, "Ejercicio (registro de gastos)",
      "Ekitaldia (gastuen erregistroa)"),
    F(9, "NIF_RET_9", E, 9, "A", "STR", "S", 0, 0, "NIF del declarante (registro de gastos)",
      "Aitorlearen IFZ (gastuen erregistroa)"),
    F(18, "NIF_PER_9", E, 9, "A", "STR", "N", 0, 0, "NIF del perceptor (registro de gastos)",
      "Hartzailearen IFZ (gastuen erregistroa)"),
    F(27, "NIF_REP_9", E, 9, "A", "STR", "N", 0, 0, "NIF del representante legal (registro de gastos)",
      "Legezko ordezkariaren IFZ (gastuen erregistroa)"),
    F(36, "NOM_PER_9", E, 40, "A", "STR", "S", 0, 0,
      "Apellidos y nombre o razón social del perceptor (registro de gastos)",
      "Hartzailearen abizenak eta izena edo sozietatearen izena (gastuen erregistroa)"),
    F(79, "CLAVE_9", E, 1, "A", "STR", "S", 0, 0, "Clave del registro de gastos (no numérica)",
      "Gastuen erregistroaren gakoa (ez zenbakizkoa)"),
    F(196, "GASTOS", E, 13, "N", "CUR", "S", 607, 0, "Importe de los gastos", "Gastuen zenbatekoa"),
]

O = "OTROS"
OTROS_PROPS = [
    F(0, "ORIGEN_FICHERO", O, 1, "", "STR", "N", 405, 0, "Origen del fichero (Y/M)", "Fitxategiaren jatorria (Y/M)",
      AMBAS),
    F(0, "SELLO", O, 13, "", "STR", "N", 401, 0, "Sello de la validación", "Balidazioaren zigilua", AMBAS),
    F(0, "TOTAL_REGISTROS", O, 9, "", "LNG", "N", 402, 0, "Número total de registros", "Erregistroen guztizko kopurua",
      [PAPEL]),
    F(0, "DIR_ETIQUETA", O, 25, "", "STR", "N", 403, 0, "Domicilio de la etiqueta", "Etiketako helbidea", [PAPEL]),
    F(0, "DISCO_DE_DISCOS", O, 11, "", "STR", "N", 404, 0, "Número de disquete", "Disketearen zenbakia", [PAPEL]),
    F(0, "CP_ETIQUETA", O, 5, "", "STR", "N", 406, 0, "Código postal de la etiqueta", "Etiketako posta kodea", [PAPEL]),
]
PDF193_PROPS = [
    F(0, "PDF_BMP_%02d" % i, "PDF193", 255, "", "STR", "N", 450 + i if i <= 8 else 0, 0,
      "Imagen de código de barras %d" % i, "%d. barra-kodearen irudia" % i, [PAPEL]) for i in range(1, 100)]
I = "INTERNET"
INTERNET_PROPS = [F(0, k, I, w, "", t, "N", 501 + n, 0, es, eu, [RED]) for n, (k, w, t, es, eu) in enumerate([
    ("XML_IDENTIFICADOR", 30, "STR", "Identificador del obligado", "Betebeharpekoaren identifikatzailea"),
    ("DESCTIPODECL_INTER", 30, "STR", "Tipo de presentación", "Aurkezpen mota"),
    ("XML_EJERCICIO", 4, "LNG", "Ejercicio", "Ekitaldia"),
    ("XML_NIF", 9, "STR", "NIF del obligado", "Betebeharpekoaren IFZ"),
    ("XML_NOMBRE", 40, "STR", "Nombre o razón social del obligado", "Betebeharpekoaren izena edo sozietatearen izena"),
    ("XML_ELEMS_DOMI_DECL", 15, "STR", "Letra, escalera, piso y puerta", "Letra, eskailera, solairua eta atea"),
    ("XML_CP", 5, "STR", "Código postal", "Posta kodea"),
    ("XML_DOMI_DECL", 33, "STR", "Domicilio", "Helbidea"),
    ("XML_PRESIND", 1, "STR", "Presentación individual", "Banakako aurkezpena"),
    ("XML_PRESPRESENT", 1, "STR", "Presentación por el presentador", "Aurkezleak egindako aurkezpena"),
    ("XML_PRESRET", 1, "STR", "Presentación colectiva del retenedor", "Atxikitzailearen taldeko aurkezpena"),
    ("XML_NIFP", 9, "STR", "NIF del presentador", "Aurkezlearen IFZ"),
    ("XML_NOMP", 40, "STR", "Nombre o razón social del presentador", "Aurkezlearen izena edo sozietatearen izena"),
    ("XML_TELEFONO", 9, "STR", "Teléfono de contacto", "Harremanetarako telefonoa"),
    ("XML_TELEFONOP", 9, "STR", "Teléfono de contacto del presentador", "Aurkezlearen harremanetarako telefonoa"),
    ("XML_COMPLEMENTARIA_DECL", 1, "STR", "Declaración complementaria", "Aitorpen osagarria"),
    ("XML_SUSTITUTIVA", 1, "STR", "Declaración sustitutiva", "Ordezko aitorpena"),
    ("XML_TOTAL_DEC", 5, "LNG", "Número de declaraciones", "Aitorpen kopurua"),
    ("XML_TOTAL_PERC", 9, "LNG", "Número de perceptores", "Hartzaile kopurua"),
    ("XML_FIC_NOM", 255, "STR", "Nombre del fichero de envío", "Bidalketa-fitxategiaren izena"),
    ("XML_NOM_FIC_AJUSTADO", 60, "STR", "Nombre del fichero de envío (abreviado)",
     "Bidalketa-fitxategiaren izena (laburtua)"),
    ("XML_FIC_FECHA", 10, "STR", "Fecha del fichero de envío", "Bidalketa-fitxategiaren data"),
    ("XML_FIC_TAM", 11, "STR", "Tamaño del fichero de envío", "Bidalketa-fitxategiaren tamaina"),
    ("VERSION", 20, "STR", "Versión del programa", "Programaren bertsioa"),
])]


def properties():
    """Every property, object by object, in definition order: (object, field dict, record type)."""
    out = []

    def add(obj, fields, rec):
        for f in fields:
            if f["obj"] == obj:
                out.append((obj, f, rec))

    add(P, RECORDS["0"], "0"); add(P, RECORDS["6"], "6"); add(P, PRESENTADOR_EXTRA, "")
    add(R, RECORDS["1"], "1"); add(R, RECORDS["8"], "8"); add(R, RETENEDOR_EXTRA, "")
    add(D, RECORDS["1"], "1"); add(D, RECORDS["8"], "8"); add(D, DEC_193_EXTRA, "")
    add(E, RECORDS["2"], "2"); add(E, RECORDS["9"], "9")
    add(O, OTROS_PROPS, ""); add(I, INTERNET_PROPS, ""); add("PDF193", PDF193_PROPS, "")
    order = [o[0] for o in OBJECTS]
    out.sort(key=lambda t: order.index(t[0]))  # stable: keeps definition order within an object
    return out


# PDF-data layouts: (field, source, width, class). Amounts come from the "K_" keys (whole hundredths).
PDF_LAYOUTS = {
    "1": [
        ("TIPO_REG", "=1", 1, "A"),
        ("MODELO", "RETENEDOR.MODELO_1", 3, "N"),
        ("EJERCICIO", "RETENEDOR.EJERCICIO_1", 4, "N"),
        ("NIF_DECLARANTE", "RETENEDOR.NIF_RET_1", 9, "A"),
        ("NOMBRE_DECLARANTE", "RETENEDOR.NOMBRE_RET_1", 40, "A"),
        ("REFERENCIA", "DEC_193.REF_1", 13, "A"),
        ("COMPLEMENTARIA", "RETENEDOR.COMPLEMENTARIA", 1, "A"),
        ("SUSTITUTIVA", "RETENEDOR.SUSTITUTIVA", 1, "A"),
        ("REF_ANTERIOR", "RETENEDOR.REF_ANTERIOR", 13, "A"),
        ("NATURALEZA", "RETENEDOR.NATURALEZA", 1, "A"),
        ("TOT_PER", "DEC_193.TOT_PER", 9, "N"),
        ("BASE_RET_IC", "K_203", 15, "N"),
        ("RET_IC", "K_204", 15, "N"),
        ("RET_IC_ING", "K_205", 15, "N"),
        ("ING_EJ_ANT", "K_206", 15, "N"),
        ("PERIODIF_RIC_ING", "K_207", 15, "N"),
        ("GASTOS", "K_208", 15, "N"),
        ("NIF_PRESENTADOR", "PRESENTADOR.NIF_PRE_0", 9, "A"),
        ("ORIGEN", "OTROS.ORIGEN_FICHERO", 1, "A"),
        ("SELLO", "OTROS.SELLO", 13, "A"),
    ],
    "2": [
        ("TIPO_REG", "=2", 1, "A"),
        ("MODELO", "PERCEPTOR.MODELO_2", 3, "N"),
        ("EJERCICIO", "PERCEPTOR.EJERCICIO_2", 4, "N"),
        ("NIF_DECLARANTE", "PERCEPTOR.NIF_RET_2", 9, "A"),
        ("NIF_PERCEPTOR", "PERCEPTOR.NIF_PER_2", 9, "A"),
        ("NIF_REPRESENTANTE", "PERCEPTOR.NIF_REP_2", 9, "A"),
        ("NOMBRE_PERCEPTOR", "PERCEPTOR.NOM_PER_2", 40, "A"),
        ("COD_PRO", "PERCEPTOR.COD_PRO", 2, "N"),
        ("CLAVE_PER", "PERCEPTOR.CLAVE_PER", 1, "A"),
        ("CLAVE", "PERCEPTOR.CLAVE", 1, "N"),
        ("NATURALEZA", "PERCEPTOR.NATURALEZA", 2, "N"),
        ("PAGO", "PERCEPTOR.PAGO", 1, "N"),
        ("TIPO_COD", "PERCEPTOR.TIPO_COD", 1, "A"),
        ("COD_CV", "PERCEPTOR.COD_CV", 20, "A"),
        ("PENDIENTE", "PERCEPTOR.PENDIENTE", 1, "A"),
        ("EJ_DEVENGO", "PERCEPTOR.EJ_DEVENGO", 4, "N"),
        ("TIPO_PER", "PERCEPTOR.TIPO_PER", 1, "N"),
        ("IMP_PER", "K_601", 13, "N"),
        ("MULTIPLICADOR", "PERCEPTOR.MULTIPLICADOR", 3, "N"),
        ("IMP_NOINT", "K_602", 13, "N"),
        ("BASE_RET_IC", "K_603", 13, "N"),
        ("RET", "K_604", 4, "N"),
        ("RET_IC", "K_605", 13, "N"),
        ("ING_EJ_ANT", "K_606", 13, "N"),
        ("N_DECLARANTE", "PERCEPTOR.N_DECLARANTE", 1, "A"),
        ("MEDIADOR", "PERCEPTOR.MEDIADOR", 1, "A"),
        ("COD_EMISOR", "PERCEPTOR.COD_EMISOR", 12, "A"),
        ("GASTOS", "K_607", 13, "N"),
    ],
}


# The forms of _PRN/DEF_IMP.TXT: the route that prints each and the objects that route flattens
# (booVolcarValores, option False) into the form's values, in that order.
FORMS = {
    "19301": (PAPEL, ["RETENEDOR", "DEC_193", "PDF193", "PRESENTADOR"]),
    "19302": (PAPEL, ["RETENEDOR", "DEC_193", "PDF193", "PRESENTADOR"]),
    "19311": (PAPEL, ["PRESENTADOR", "DEC_193"]),
    "19303": (PAPEL, ["PRESENTADOR", "OTROS"]),
    "19304": (PAPEL, ["RETENEDOR", "OTROS"]),
    "19305": (RED, ["INTERNET"]),
}
# The blocks of the Internet submission file whose box elements (_PRN/F_XML.TXT, section RP) take
# their values from flattened objects: (object, option) in flattening order; option True gives the
# alternate boxes.
XML_BLOCKS = {
    "presenter block": [("PRESENTADOR", True), ("INTERNET", False), ("INTERNET", True)],
    "declaration block": [("PRESENTADOR", False), ("RETENEDOR", False), ("DEC_193", False), ("INTERNET", False)],
}
# The code of each route, where the properties that it writes are named.
ROUTE_SOURCES = {
    PAPEL: ["driver/presentacion.cc", "presentation/salida_papel.cc", "presentation/etiquetas_codigos.cc",
            "presentation/comun_salidas.h", "presentation/valores_titular.cc"],
    RED: ["driver/presentacion.cc", "presentation/datos_internet.cc", "presentation/fichero_internet.cc",
          "presentation/valores_titular.cc"],
}
