#!/usr/bin/env python3
"""Writes the bundled sample presentation samples/datos.193 (and samples/presentacion.ini).

The lines are composed from the record layouts of _PRN/F_ENT.TXT, so positions always follow the
layouts. The taxpayers are fictitious; their tax identifiers carry correct control characters, the
securities accounts correct control digits, and every declared total equals what the program sums
from the perceptor records (amounts in hundredths in the file, compared in units by the program).
A collective presentation: presenter records 0 and 6, two declarations with records 1 and 8, perceptor
records of keys A, B and C with several natures, and one expenses record.
Run: python3 tools/gen_sample.py
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRN = os.path.join(ROOT, "_PRN")
OUT = os.path.join(ROOT, "samples")
YEAR = 2003

NIF_LETTERS = "TRWAGMYFPDXBNJZSQVHLCKE"


def nif_person(number):
    """Spanish natural person's identifier: eight digits and the control letter."""
    return "%08d%s" % (number, NIF_LETTERS[number % 23])


def nif_entity(letter, digits):
    """Entity identifier: a letter, seven digits and the control character (a digit for A, B, G...)."""
    d = [int(c) for c in "%07d" % digits]
    even = d[1] + d[3] + d[5]
    odd = sum(sum(divmod(2 * x, 10)) for x in (d[0], d[2], d[4], d[6]))
    control = (10 - (even + odd) % 10) % 10
    return "%s%07d%s" % (letter, digits, control if letter not in "KPQRSNW" else "JABCDEFGHI"[control])


def ccc(entity, branch, account):
    """Bank account code of 20 digits with its two control digits."""
    weights = [1, 2, 4, 8, 5, 10, 9, 7, 3, 6]

    def dc(ten):
        r = 11 - sum(int(c) * w for c, w in zip(ten, weights)) % 11
        return {11: 0, 10: 1}.get(r, r)

    return "%s%s%d%d%s" % (entity, branch, dc("00" + entity + branch), dc(account), account)


def load_layouts():
    text = open(os.path.join(PRN, "F_ENT.TXT"), "rb").read().decode("cp1252")
    lengths, fields = {}, {}
    for line in re.split(r"\r\n|\r|\n", text):
        f = [x.strip(" ") for x in line.split("|")]
        if not f[0] or f[0].startswith("#"):
            continue
        if f[0] == "REGISTRO":
            lengths[f[1]] = int(f[2])
        elif f[0] == "CAMPO":
            fields.setdefault(f[1], []).append((f[2], int(f[4]), int(f[5]), f[6]))
    return lengths, fields


LENGTHS, FIELDS = load_layouts()


def record(rec, values):
    """One data-file line of record type `rec` from {field: value}; an expenses record ("9") is written
    with "2" in column 1, as the data file carries it."""
    line = [" "] * LENGTHS[rec]
    known = {f[0] for f in FIELDS[rec]}
    unknown = set(values) - known
    assert not unknown, "fields not in the layout of %s: %s" % (rec, unknown)
    values = dict(values, TIPO_REG="2" if rec == "9" else rec)
    for name, start, width, cls in FIELDS[rec]:
        v = values.get(name)
        if v is None or v == "":
            text = "0" * width if cls == "N" else " " * width
        elif cls == "N":
            text = "%0*d" % (width, int(v))
        else:
            text = str(v).ljust(width)
        assert len(text) == width, "%s.%s does not fit: %r" % (rec, name, v)
        line[start - 1:start - 1 + width] = text
    return "".join(line)


def perceptor(nif_ret, nif_per, name, key, nature, imp, ret_pct, **kw):
    """A perceptor record; amounts in euros (converted to hundredths), ret_pct in percent."""
    imp_c = round(imp * 100)
    noint_c = round(kw.pop("noint", 0) * 100)
    base_c = imp_c - noint_c
    ret_c = round(ret_pct * 100)
    ret_ic_c = round(base_c * ret_pct / 100)
    ing_c = round(kw.pop("ing_ej_ant", 0) * 100)
    v = dict(MODELO_2=193, EJERCICIO_2=YEAR, NIF_RET_2=nif_ret, NIF_PER_2=nif_per, NOM_PER_2=name,
             CLAVE_PER=key, NATURALEZA=nature, IMP_PER=imp_c, IMP_NOINT=noint_c, BASE_RET_IC=base_c,
             RET=ret_c, RET_IC=ret_ic_c, ING_EJ_ANT=ing_c, TIPO_PER=1)
    v.update(kw)
    return v


def kind_sums(p):
    """What the program adds for one perceptor record (Part of the totals check): paid-in or accrual."""
    key, ing, pago, ndec = p["CLAVE_PER"], p["ING_EJ_ANT"], p.get("PAGO", 0), p.get("N_DECLARANTE", "")
    paid = accrual = False
    if key == "A":
        paid = ing == 0 and not ndec and pago == 1
    elif key == "B" and not ndec and pago == 1:
        accrual, paid = ing != 0, ing == 0
    elif key == "C":
        paid = not ndec
    return (p["RET_IC"] if paid else 0), (max(p["RET_IC"] - ing, 0) if accrual else 0)


def declaration(ret, perceptors, gastos):
    sums = dict(TOT_PER=len(perceptors) + len(gastos), BASE_RET_IC=0, RET_IC=0, RET_IC_ING=0,
                ING_EJ_ANT=0, PERIODIF_RIC_ING=0, GASTOS=sum(g["GASTOS"] for g in gastos))
    for p in perceptors:
        sums["BASE_RET_IC"] += p["BASE_RET_IC"]
        sums["RET_IC"] += p["RET_IC"]
        sums["ING_EJ_ANT"] += p["ING_EJ_ANT"]
        paid, accrual = kind_sums(p)
        sums["RET_IC_ING"] += paid
        sums["PERIODIF_RIC_ING"] += accrual
    r1 = dict(MODELO_1=193, EJERCICIO_1=YEAR, NIF_RET_1=ret["nif"], NOMBRE_RET_1=ret["name"], REF_1=ret["ref"],
              FIRMA_LOC_1="BILBAO", FIRMA_DIA_1=26, FIRMA_MES_1="ENERO", FIRMA_ANO_1=2004, **sums)
    # The payments on account of the year, spread over the four quarters.
    q = sums["RET_IC_ING"] // 4
    months = dict(ABRIL=q, JULIO=q, OCTUBRE=q, DICIEMBRE=sums["RET_IC_ING"] - 3 * q)
    r8 = dict(MODELO_8=193, EJERCICIO_8=YEAR, NIF_RET_8=ret["nif"], NOMBRE_RET_8=ret["name"],
              TOTAL=sums["RET_IC_ING"], **months, **ret["address"])
    lines = [record("1", r1), record("8", r8)]
    lines += [record("2", p) for p in perceptors]
    lines += [record("9", g) for g in gastos]
    return lines, sums


def main():
    pre_nif = nif_entity("B", 4812345)
    ret1 = dict(nif=nif_entity("A", 4811223), name="INDUSTRIAS NERBIOI SA", ref="1930000000011",
                address=dict(SIGLAS="CL", VIA="GRAN VIA", NUMERO="45", PISO="3", MANO="IZDA", CP=48011,
                             MUNICIPIO="BILBAO", PROVINCIA_COD=48, TEL_CONTACTO=944123456,
                             NOM_CONTACTO="ARRIETA LANDA MIREN"))
    ret2 = dict(nif=nif_entity("B", 4856781), name="ZURGINDEGI ARTXANDA SL", ref="1930000000022",
                address=dict(SIGLAS="AV", VIA="LEHENDAKARI AGIRRE", NUMERO="12", LETRA="B", ESCALERA="2",
                             PISO="1", MANO="DCHA", CP=48014, MUNICIPIO="BILBAO", PROVINCIA_COD=48,
                             TEL_CONTACTO=944987654, NOM_CONTACTO="URIBE GOIKOETXEA JON"))
    cuenta1 = ccc("2095", "0611", "1234567890")
    cuenta2 = ccc("0182", "1290", "0011223344")
    d1_per = [
        # Key A, natural person, nature 1, dividends through a securities account: 15 %.
        perceptor(ret1["nif"], nif_person(16071234), "ETXEBARRIA ZUBIZARRETA ANDER", "A", 1, 1250.00, 15,
                  COD_PRO=48, CLAVE=0, PAGO=1, TIPO_COD="C", COD_CV=cuenta1, MULTIPLICADOR=100),
        # Key B, a company (entity letter A), nature 2: 15 %; income of earlier years by accrual.
        perceptor(ret1["nif"], nif_entity("A", 2012345), "COMERCIAL IBAIZABAL SA", "B", 2, 8400.00, 15,
                  COD_PRO=48, CLAVE=0, PAGO=1, ing_ej_ant=300.00),
        # Key C, natural person, nature 1: 15 %, no payment code.
        perceptor(ret1["nif"], nif_person(30654321), "GARCIA LOPEZ MARIA", "C", 1, 600.00, 15,
                  COD_PRO=20, CLAVE=0, PAGO=0),
    ]
    d1_gastos = [dict(MODELO_9=193, EJERCICIO_9=YEAR, NIF_RET_9=ret1["nif"], NIF_PER_9=nif_person(16071234),
                      NOM_PER_9="ETXEBARRIA ZUBIZARRETA ANDER", CLAVE_9="G", GASTOS=4580)]
    d2_per = [
        # Key A, natural person, nature 3, part not integrated (multiplier 140): 15 %.
        perceptor(ret2["nif"], nif_person(45112233), "MARTINEZ AGIRRE IKER", "A", 3, 2000.00, 15,
                  noint=600.00, COD_PRO=48, CLAVE=0, PAGO=1, TIPO_COD="C", COD_CV=cuenta2, MULTIPLICADOR=140),
        # Key B, an association (entity letter G), nature 3: 7,5 % allowed for this class.
        perceptor(ret2["nif"], nif_entity("G", 4899887), "ASOCIACION CULTURAL ARTXANDA", "B", 3, 1000.00, 7.5,
                  COD_PRO=48, CLAVE=0, PAGO=1),
        # Key C, a company, nature 8: 20 %.
        perceptor(ret2["nif"], nif_entity("B", 2076543), "INVERSIONES DONOSTI SL", "C", 8, 3150.00, 20,
                  COD_PRO=20, CLAVE=0, PAGO=0),
    ]
    lines1, s1 = declaration(ret1, d1_per, d1_gastos)
    lines2, s2 = declaration(ret2, d2_per, [])
    r0 = dict(MODELO_0=193, EJERCICIO_0=YEAR, NIF_PRE_0=pre_nif, NOMBRE_PRE="ASESORIA FISCAL ABANDO SL",
              SIGLAS="CL", VIA="ALAMEDA RECALDE", NUMERO=27, PISO="2", PUERTA="A", CP=48009, MUNICIPIO="BILBAO",
              PROVINCIA_COD=48, TEL_CONTACTO=944445566, NOM_CONTACTO="ZABALA OLEAGA AITOR", REF="PRE2003000001",
              FIRMA_LOC="BILBAO", FIRMA_DIA=27, FIRMA_MES="ENERO", FIRMA_ANO=2004)
    r6 = dict(MODELO_6=193, EJERCICIO_6=YEAR, NIF_PRE_6=pre_nif, TOT_RETENEDORES=2,
              TOT_PERCEPTORES=s1["TOT_PER"] + s2["TOT_PER"])
    lines = [record("0", r0), record("6", r6)] + lines1 + lines2
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "datos.193"), "w", encoding="cp1252", newline="\r\n") as f:
        for line in lines:
            f.write(line + "\n")
    with open(os.path.join(OUT, "presentacion.ini"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("; Sample presentation: a collective filing of two declarations on the paper route.\n"
                "; Relative paths are taken from the folder of this file.\n"
                "[PARAMETROS]\n"
                "F_DATOS=datos.193\n"
                "F_ERRORES=salida/errores.txt\n"
                "IDIOMA=C\n"
                "TIPO_CARACTERES=ANSI\n"
                "IMPRESORA=salida/impresos/\n"
                "COP_ADM=1\n"
                "COP_INT=1\n"
                "UNIDAD=salida/disco\n"
                "F_INTERNET=\n")
    for sub in ("disco", "impresos"):
        os.makedirs(os.path.join(OUT, "salida", sub), exist_ok=True)


if __name__ == "__main__":
    main()
