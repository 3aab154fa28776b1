#!/usr/bin/env python3
"""Writes to standard output a valid collective presentation of N perceptor records (CR LF lines),
spread over declarations of at most 10,000 perceptors. Usage: generar_presentacion.py N"""
import sys

from datos193 import linea

NIFS = ["B12345674", "A58818501", "G12345674", "12345678Z", "X1234567L"]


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
    perceptor = "12345678Z" if nif != "12345678Z" else "X1234567L"
    registro = linea("2", dict(MODELO_2=193, EJERCICIO_2=2003, NIF_RET_2=nif, NIF_PER_2=perceptor,
                               NOM_PER_2="GARCIA LOPEZ JUAN", COD_PRO=48, CLAVE_PER="A", CLAVE=1, NATURALEZA=1,
                               PAGO=1, EJ_DEVENGO=0, TIPO_PER=1, IMP_PER=importe, MULTIPLICADOR=100,
                               BASE_RET_IC=importe, RET=1500, RET_IC=importe * 15 // 100, COD_EMISOR="A58818501"))
    for _ in range(n):
        yield registro


def main():
    total = int(sys.argv[1])
    por_declaracion = 10000
    cuantas = max(2, (total + por_declaracion - 1) // por_declaracion)
    base, resto = divmod(total, cuantas)
    tamanos = [base + (1 if i < resto else 0) for i in range(cuantas)]
    if cuantas > len(NIFS):
        # More declarants than test identifiers: each needs its own NIF, so grow the declarations.
        tamanos = [total // len(NIFS) + (1 if i < total % len(NIFS) else 0) for i in range(len(NIFS))]
    out = sys.stdout
    out.write(linea("0", dict(MODELO_0=193, EJERCICIO_0=2003, NIF_PRE_0="A58818501", NOMBRE_PRE="GESTORIA SA",
                              SIGLAS="CL", VIA="MAYOR", NUMERO=5, CP=48001, MUNICIPIO="BILBAO", PROVINCIA_COD=48,
                              TEL_CONTACTO=944000000, NOM_CONTACTO="ANA PEREZ", REF="0000000000009",
                              FIRMA_LOC="BILBAO", FIRMA_DIA=15, FIRMA_MES="ENERO", FIRMA_ANO=2004)) + "\r\n")
    out.write(linea("6", dict(MODELO_6=193, EJERCICIO_6=2003, NIF_PRE_6="A58818501", TOT_RETENEDORES=len(tamanos),
                              TOT_PERCEPTORES=total)) + "\r\n")
    for i, n in enumerate(tamanos):
        for l in declaracion(NIFS[i], "193%010d" % (i + 1), n):
            out.write(l + "\r\n")


main()
