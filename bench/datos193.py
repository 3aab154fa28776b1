#!/usr/bin/env python3
"""Builds data-file lines from the record layouts of _PRN/F_ENT.TXT (positions are never counted by
hand): `linea(tipo, {campo: valor})` places each value in its field, class N right-aligned and
zero-filled, class A left-aligned and blank-filled."""
import os
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cargar_formatos(ruta=os.path.join(RAIZ, "_PRN", "F_ENT.TXT")):
    longitudes, campos = {}, {}
    with open(ruta, encoding="cp1252") as f:
        for bruta in f:
            partes = [p.strip() for p in bruta.rstrip("\r\n").split("|")]
            if not partes[0] or partes[0].startswith("#"):
                continue
            if partes[0] == "REGISTRO":
                longitudes[partes[1]] = int(partes[2])
            elif partes[0] == "CAMPO":
                campos.setdefault(partes[1], {})[partes[2]] = (int(partes[4]), int(partes[5]), partes[6])
    return longitudes, campos


LONGITUDES, CAMPOS = cargar_formatos()


def linea(tipo, valores):
    texto = [" "] * LONGITUDES[tipo]
    texto[0] = tipo
    for campo, valor in valores.items():
        inicio, ancho, clase = CAMPOS[tipo][campo]
        valor = str(valor)
        valor = valor.rjust(ancho, "0") if clase == "N" else valor.ljust(ancho)
        assert len(valor) == ancho, (campo, valor)
        texto[inicio - 1:inicio - 1 + ancho] = list(valor)
    return "".join(texto)
