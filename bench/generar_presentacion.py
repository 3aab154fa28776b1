#!/usr/bin/env python3
"""Writes to standard output a valid presentation of N perceptor records (CR LF lines), spread over
declarations of at most POR_DECLARACION perceptors (10,000 unless given). Two or more declarations make
a collective presentation ("0" and "6" presenter records); one declaration is filed without presenter.
Every declarant is a limited company of its own tax identifier, so the file is valid at any size.
Usage: generar_presentacion.py N [POR_DECLARACION]"""
import sys

from datos193 import linea


def nif_sociedad(numero):
    """Tax identifier of a limited company ("B", seven digits, the control digit)."""
    digitos = "%07d" % numero
    suma = 0
    for i, c in enumerate(digitos):
        d = int(c)
        if i % 2 == 0:  # first, third, fifth and seventh digit: digit sum of the double
            suma += (2 * d) // 10 + (2 * d) % 10
        else:
            suma += d
    return "B" + digitos + str((10 - suma % 10) % 10)


PERCEPTOR = "12345678Z"
PRESENTADOR = "A58818501"


def declaracion(nif, ref, n):
    importe = 10000
    base = importe * n
    ret = importe * 15 // 100 * n
    yield linea("1", dict(MODELO_1=193, EJERCICIO_1=2003, NIF_RET_1=nif, NOMBRE_RET_1="EMPRESA SL", REF_1=ref,
                          TOT_PER=n, BASE_RET_IC=base, RET_IC=ret, RET_IC_ING=ret, FIRMA_LOC_1="BILBAO",
                          FIRMA_DIA_1=15, FIRMA_MES_1="ENERO", FIRMA_ANO_1=2004))
    yield linea("8", dict(MODELO_8=193, EJERCICIO_8=2003, NIF_RET_8=nif, NOMBRE_RET_8="EMPRESA SL", SIGLAS="CL",
                          VIA="MAYOR", NUMERO="7", CP=48001, MUNICIPIO="BILBAO", PROVINCIA_COD=48,
                          TEL_CONTACTO=944111111, NOM_CONTACTO="LUIS GOMEZ", ENERO=ret, TOTAL=ret))
    registro = linea("2", dict(MODELO_2=193, EJERCICIO_2=2003, NIF_RET_2=nif, NIF_PER_2=PERCEPTOR,
                               NOM_PER_2="GARCIA LOPEZ JUAN", COD_PRO=48, CLAVE_PER="A", CLAVE=1, NATURALEZA=1,
                               PAGO=1, EJ_DEVENGO=0, TIPO_PER=1, IMP_PER=importe, MULTIPLICADOR=100,
                               BASE_RET_IC=importe, RET=1500, RET_IC=importe * 15 // 100, COD_EMISOR="A58818501"))
    for _ in range(n):
        yield registro


def main():
    total = int(sys.argv[1])
    por_declaracion = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    if total < 1 or por_declaracion < 1:
        sys.exit("N and POR_DECLARACION must be at least 1")
    cuantas = (total + por_declaracion - 1) // por_declaracion
    base, resto = divmod(total, cuantas)
    tamanos = [base + (1 if i < resto else 0) for i in range(cuantas)]
    out = sys.stdout
    if cuantas > 1:
        out.write(linea("0", dict(MODELO_0=193, EJERCICIO_0=2003, NIF_PRE_0=PRESENTADOR, NOMBRE_PRE="GESTORIA SA",
                                  SIGLAS="CL", VIA="MAYOR", NUMERO=5, CP=48001, MUNICIPIO="BILBAO",
                                  PROVINCIA_COD=48, TEL_CONTACTO=944000000, NOM_CONTACTO="ANA PEREZ",
                                  REF="0000000000009", FIRMA_LOC="BILBAO", FIRMA_DIA=15, FIRMA_MES="ENERO",
                                  FIRMA_ANO=2004)) + "\r\n")
        out.write(linea("6", dict(MODELO_6=193, EJERCICIO_6=2003, NIF_PRE_6=PRESENTADOR, TOT_RETENEDORES=cuantas,
                                  TOT_PERCEPTORES=total)) + "\r\n")
    for i, n in enumerate(tamanos):
        for l in declaracion(nif_sociedad(1000000 + i), "193%010d" % (i + 1), n):
            out.write(l + "\r\n")


main()
