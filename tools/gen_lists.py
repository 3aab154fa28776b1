#!/usr/bin/env python3
"""Writes _PRN/PROVINCIAS.TXT and _PRN/PAISES.TXT (Windows-1252, CR LF).

Both lists are read back by position among the non-blank lines, so line k holds code k and a code with
no entry keeps its line ("k|"). The files carry no comment line: the description-list reader
counts every non-blank line. Provinces: the 52 Spanish provinces by their two-digit code.
Countries: ISO 3166-1 numeric codes 1 to 894 (the code an issuer key "Z" + three digits names); the
description begins with the ISO 3166 two-letter code. The country names are taken once from the
iso-codes data of the build machine (/usr/share/iso-codes) with their Spanish translation.
"""
import gettext
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRN = os.path.join(ROOT, "_PRN")

PROVINCIAS = [
    "ARABA/ALAVA", "ALBACETE", "ALICANTE", "ALMERIA", "AVILA", "BADAJOZ", "ILLES BALEARS", "BARCELONA",
    "BURGOS", "CACERES", "CADIZ", "CASTELLON", "CIUDAD REAL", "CORDOBA", "A CORUÑA", "CUENCA", "GIRONA",
    "GRANADA", "GUADALAJARA", "GIPUZKOA", "HUELVA", "HUESCA", "JAEN", "LEON", "LLEIDA", "LA RIOJA", "LUGO",
    "MADRID", "MALAGA", "MURCIA", "NAVARRA", "OURENSE", "ASTURIAS", "PALENCIA", "LAS PALMAS", "PONTEVEDRA",
    "SALAMANCA", "SANTA CRUZ DE TENERIFE", "CANTABRIA", "SEGOVIA", "SEVILLA", "SORIA", "TARRAGONA", "TERUEL",
    "TOLEDO", "VALENCIA", "VALLADOLID", "BIZKAIA", "ZAMORA", "ZARAGOZA", "CEUTA", "MELILLA",
]


def write(name, lines):
    with open(os.path.join(PRN, name), "w", encoding="cp1252", newline="\r\n") as f:
        for line in lines:
            f.write(line + "\n")


def main():
    assert len(PROVINCIAS) == 52
    write("PROVINCIAS.TXT", ["%02d|%s" % (i + 1, n) for i, n in enumerate(PROVINCIAS)])
    data = json.load(open("/usr/share/iso-codes/json/iso_3166-1.json", encoding="utf-8"))["3166-1"]
    try:
        es = gettext.translation("iso_3166-1", localedir="/usr/share/locale", languages=["es"]).gettext
    except OSError:
        es = lambda s: s
    by_code = {int(c["numeric"]): c for c in data}
    lines = []
    for k in range(1, max(by_code) + 1):
        c = by_code.get(k)
        if c is None:
            lines.append("%03d|" % k)
            continue
        name = es(c["name"]).upper().replace("|", "/")
        name = name.encode("cp1252", "replace").decode("cp1252")
        lines.append("%03d|%s %s" % (k, c["alpha_2"], name))
    write("PAISES.TXT", lines)


if __name__ == "__main__":
    main()
