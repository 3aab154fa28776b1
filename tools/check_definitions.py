#!/usr/bin/env python3
"""Checks the definition files of _PRN: format, field counts, types, record lengths and overlaps, and
the cross-references between them:
  - every field of a data-file record layout names a property of its object, of that record type;
  - every PDF-data source names an existing property or a box that the flattened objects define;
  - box numbers are unique over all objects (any objects may be flattened together), and the
    alternate boxes of one object are unique too;
  - every message code that the program uses has a text in both languages (the list of codes is
    taken from the sources given with --sources, else the known list below);
  - every form field of DEF_IMP.TXT (when present) names a box some object defines;
  - PROVINCIAS.TXT and PAISES.TXT hold code k on their k-th line;
  - every box that a form prints, and every box element of a block of the Internet file, is a box
    of an object that the printing route flattens into it, and is either loaded from a data-file
    record or written by that route's code (so no box prints always blank); the routes that write
    each property of no record come from tools/defs_tables.py, and each such route's code must
    name the property.
Exit status 0 when everything holds; every problem is printed as <file>:<line>: <problem>.
Usage: python3 tools/check_definitions.py [--prn DIR] [--sources DIR ...]
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
problems = []


def bad(name, n, text):
    problems.append("%s:%s: %s" % (name, n, text))


def lines_of(prn, name, comments=True):
    path = os.path.join(prn, name)
    if not os.path.exists(path):
        bad(name, 0, "missing")
        return []
    raw = open(path, "rb").read()
    try:
        raw.decode("utf-8")
        if any(b >= 0x80 for b in raw):
            bad(name, 0, "looks like UTF-8, must be Windows-1252")
    except UnicodeDecodeError:
        pass
    text = raw.decode("cp1252")
    out = []
    for n, line in enumerate(re.split(r"\r\n|\r|\n", text), 1):
        s = line.strip(" ")
        if not s or (comments and s.startswith("#")):
            continue
        out.append((n, [f.strip(" ") for f in line.split("|")]))
    return out


def check_objects(prn):
    objs = {}
    for n, f in lines_of(prn, "OBJ_OBJ.TXT"):
        if len(f) != 3:
            bad("OBJ_OBJ.TXT", n, "expected 3 fields")
        elif f[0] in objs:
            bad("OBJ_OBJ.TXT", n, "duplicate object " + f[0])
        else:
            objs[f[0]] = f
    for o in ["PRESENTADOR", "RETENEDOR", "DEC_193", "PERCEPTOR", "OTROS", "INTERNET", "PDF193"]:
        if o not in objs:
            bad("OBJ_OBJ.TXT", 0, "object %s missing" % o)
    props = {}
    for n, f in lines_of(prn, "OBJ_PRO.TXT"):
        if len(f) != 10:
            bad("OBJ_PRO.TXT", n, "expected 10 fields, found %d" % len(f))
            continue
        o, k, typ, rec, box, alt, width, mand, es, eu = f
        if o not in objs:
            bad("OBJ_PRO.TXT", n, "unknown object " + o)
        if typ not in ("CUR", "BOO", "LNG", "STR"):
            bad("OBJ_PRO.TXT", n, "unknown type " + typ)
        if rec not in ("0", "6", "1", "8", "2", "9", ""):
            bad("OBJ_PRO.TXT", n, "unknown record type " + rec)
        if mand not in ("S", "N"):
            bad("OBJ_PRO.TXT", n, "mandatory flag must be S or N")
        if not (box.isdigit() and alt.isdigit() and width.isdigit()):
            bad("OBJ_PRO.TXT", n, "box, alternate box and width must be numbers")
            continue
        if not es or not eu:
            bad("OBJ_PRO.TXT", n, "both descriptions are needed")
        key = (o.upper(), k.upper())
        if key in props:
            bad("OBJ_PRO.TXT", n, "duplicate property %s.%s" % (o, k))
        props[key] = dict(obj=o, key=k, typ=typ, rec=rec, box=int(box), alt=int(alt), width=int(width), n=n)
    seen, seen_alt = {}, {}
    for p in props.values():
        if p["box"] > 0:
            if p["box"] in seen:
                bad("OBJ_PRO.TXT", p["n"], "box %d also used by %s" % (p["box"], seen[p["box"]]))
            seen[p["box"]] = "%s.%s" % (p["obj"], p["key"])
        if p["alt"] > 0:
            k = (p["obj"], p["alt"])
            if k in seen_alt:
                bad("OBJ_PRO.TXT", p["n"], "alternate box %d repeated in %s" % (p["alt"], p["obj"]))
            seen_alt[k] = 1
        # booObtenerValoresClave reads every boxed property of these two objects as an amount.
        if p["obj"] in ("PERCEPTOR",) and p["box"] > 0 and p["typ"] not in ("CUR", "LNG"):
            bad("OBJ_PRO.TXT", p["n"], "a boxed perceptor property must be numeric")
    # The presenter block of the Internet file flattens PRESENTADOR (alternate boxes) with INTERNET.
    inet = {p["box"] for p in props.values() if p["obj"] == "INTERNET" and p["box"] > 0}
    inet |= {p["alt"] for p in props.values() if p["obj"] == "INTERNET" and p["alt"] > 0}
    for p in props.values():
        if p["obj"] == "PRESENTADOR" and p["alt"] in inet:
            bad("OBJ_PRO.TXT", p["n"], "alternate box %d collides with an INTERNET box" % p["alt"])
    return props


def check_layouts(prn, name, props, lengths=None, pdf=False):
    recs, fields = {}, []
    for n, f in lines_of(prn, name):
        if f[0] == "REGISTRO":
            if len(f) != 3 or not f[2].isdigit():
                bad(name, n, "REGISTRO needs a record type and a length")
                continue
            if f[1] in recs:
                bad(name, n, "duplicate record type " + f[1])
            recs[f[1]] = int(f[2])
        elif f[0] == "CAMPO":
            if len(f) != 7 or not f[4].isdigit() or not f[5].isdigit() or f[6] not in ("A", "N"):
                bad(name, n, "CAMPO needs type, field, source, start, width and class A/N")
                continue
            fields.append((n, f[1], f[2], f[3], int(f[4]), int(f[5]), f[6]))
        else:
            bad(name, n, "unknown line kind " + f[0])
    if lengths:
        for r, l in lengths.items():
            if recs.get(r) != l:
                bad(name, 0, "record %s must be %d long" % (r, l))
    used = {r: [None] * (l + 1) for r, l in recs.items()}
    names = set()
    for n, r, fld, src, start, width, cls in fields:
        if r not in recs:
            bad(name, n, "field of unknown record type " + r)
            continue
        if (r, fld.upper()) in names:
            bad(name, n, "duplicate field %s in record %s" % (fld, r))
        names.add((r, fld.upper()))
        if start < 1 or width < 1 or start + width - 1 > recs[r]:
            bad(name, n, "field %s lies outside record %s" % (fld, r))
            continue
        for p in range(start, start + width):
            if used[r][p]:
                bad(name, n, "field %s overlaps %s" % (fld, used[r][p]))
                break
            used[r][p] = fld
        if pdf:
            if src.startswith("="):
                continue
            if src.upper().startswith("K_"):
                if not src[2:].isdigit() or not any(p["box"] == int(src[2:]) for p in props.values()):
                    bad(name, n, "box %s is defined by no object" % src)
            elif "." in src:
                o, k = src.split(".", 1)
                if (o.upper(), k.upper()) not in props:
                    bad(name, n, "source %s names no property" % src)
            else:
                bad(name, n, "unknown source " + src)
        else:
            if fld == "TIPO_REG":
                if (start, width) != (1, 1) or src:
                    bad(name, n, "TIPO_REG must be column 1, width 1, of no object")
                continue
            p = props.get((src.upper(), fld.upper()))
            if not p:
                bad(name, n, "field %s names no property of %s" % (fld, src))
                continue
            if p["rec"] != r:
                bad(name, n, "property %s.%s has record type %s, not %s" % (src, fld, p["rec"], r))
            if p["width"] != width:
                bad(name, n, "width %d differs from the property's %d" % (width, p["width"]))
            if cls == "A" and p["typ"] in ("CUR", "LNG"):
                bad(name, n, "numeric property %s in a class A field" % fld)
    if not pdf:
        for r in recs:
            if (r, "TIPO_REG") not in names:
                bad(name, 0, "record %s has no TIPO_REG" % r)
        for must in ["CLAVE", "EJ_DEVENGO"]:
            if ("2", must) not in names:
                bad(name, 0, "record 2 lacks %s" % must)
        if ("9", "GASTOS") not in names:
            bad(name, 0, "record 9 lacks GASTOS")
        for r in ("0", "1"):
            for must in ("SELLO", "ORIGEN_FIC", "SOPORTE"):
                if (r, must) not in names:
                    bad(name, 0, "record %s lacks %s" % (r, must))
        # A "9" line is a "2" line: fields of the same name stem keep their place.
        pos2 = {fld[:-2] if fld.endswith("_2") else fld: (s, w) for n, r, fld, src, s, w, c in fields if r == "2"}
        for n, r, fld, src, s, w, c in fields:
            if r == "9" and fld.endswith("_9") and fld[:-2] in pos2 and pos2[fld[:-2]] != (s, w):
                bad(name, n, "field %s does not keep the place of its record 2 field" % fld)
    return recs, fields


# Quoted numbers of the program that are not message codes: model, years, version suffix, fixed widths.
NOT_CODES = {"193", "2002", "2003", "0000", "1993", "2000"}


def check_messages(prn, sources):
    msgs = {}
    for n, f in lines_of(prn, "MENSAJES.TXT"):
        if len(f) < 4:
            bad("MENSAJES.TXT", n, "expected code|kind|Spanish|Basque")
            continue
        code, kind, es, eu = f[0], f[1], f[2], "|".join(f[3:]).strip(" ")
        if kind not in ("GRV", "AVI", "MEN"):
            bad("MENSAJES.TXT", n, "unknown kind " + kind)
        if not re.fullmatch(r"[0-9]{3,4}", code):
            bad("MENSAJES.TXT", n, "code must be 3 or 4 digits")
        if (code, kind) in msgs:
            bad("MENSAJES.TXT", n, "duplicate message %s %s" % (code, kind))
        if not es or not eu:
            bad("MENSAJES.TXT", n, "both languages are needed")
        msgs[(code, kind)] = (es, eu)
    codes = set()
    for d in sources:
        for base, _, files in os.walk(d):
            for fn in files:
                if fn.endswith((".cc", ".h")) and not fn.endswith("_test.cc"):
                    text = open(os.path.join(base, fn), encoding="cp1252", errors="replace").read()
                    for m in re.finditer(r'"([0-9]{3,4})"\s*,\s*"(GRV|AVI|MEN)"', text):
                        codes.add((m.group(1), m.group(2)))
                    # A code passed alone (the rules record grave findings by code) needs some text.
                    for m in re.finditer(r'"(0[0-9]{2}|[1-9][0-9]{2}|1[0-9]{3})"', text):
                        if m.group(1) not in NOT_CODES:
                            codes.add((m.group(1), None))
    kinds = {}
    for code, kind in msgs:
        kinds.setdefault(code, set()).add(kind)
    for code, kind in sorted(codes, key=lambda c: (c[0], c[1] or "")):
        if kind is None and code not in kinds:
            bad("MENSAJES.TXT", 0, "message code %s used by the program has no text" % code)
        elif kind is not None and (code, kind) not in msgs:
            bad("MENSAJES.TXT", 0, "message %s %s used by the program has no text" % (code, kind))
    return msgs


def check_lists(prn):
    for name, count in (("PROVINCIAS.TXT", 52), ("PAISES.TXT", None)):
        rows = lines_of(prn, name, comments=False)
        if count and len(rows) != count:
            bad(name, 0, "expected %d lines, found %d" % (count, len(rows)))
        for k, (n, f) in enumerate(rows, 1):
            if len(f) != 2 or not f[0].isdigit() or int(f[0]) != k:
                bad(name, n, "line %d must hold code %d" % (k, k))


def check_forms(prn, props):
    path = os.path.join(prn, "DEF_IMP.TXT")
    if not os.path.exists(path):
        return
    boxes = {p["box"] for p in props.values() if p["box"] > 0}
    text = open(path, "rb").read().decode("cp1252")
    for n, line in enumerate(re.split(r"\r\n|\r|\n", text), 1):
        if line.strip().startswith("#"):
            continue
        for m in re.finditer(r"\bK_([0-9]+)\b", line):
            if int(m.group(1)) not in boxes:
                bad("DEF_IMP.TXT", n, "K_%s names a box no object defines" % m.group(1))


def tables():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import defs_tables
    return defs_tables


def check_routes(prn, props, root):
    """Every printed box and every box element of the submission file gets a value on its route."""
    T = tables()
    by = {(o.upper(), f["key"].upper()): f["by"] for o, f, rec in T.properties()}
    sources = {}
    for route, files in T.ROUTE_SOURCES.items():
        text = ""
        for rel in files:
            path = os.path.join(root, rel)
            if not os.path.exists(path):
                bad("defs_tables.py", 0, "source %s of route %s is missing" % (rel, route))
                continue
            text += open(path, encoding="cp1252", errors="replace").read()
        sources[route] = text
    # A route that is said to write a property must name it in its code ("PDF_BMP_01" is built
    # from "PDF_BMP_" and the image number).
    for p in props.values():
        if p["rec"]:
            continue
        for route in by.get((p["obj"].upper(), p["key"].upper()), ()):
            if route not in sources:
                bad("defs_tables.py", 0, "%s.%s: unknown route %s" % (p["obj"], p["key"], route))
                continue
            stem = re.sub(r"[0-9]+$", "", p["key"])
            if '"%s"' % p["key"] not in sources[route] and '"%s"' % stem not in sources[route]:
                bad("defs_tables.py", 0, "%s.%s is said to be written by route %s, whose code never names it"
                    % (p["obj"], p["key"], route))

    def source_of(box, flattened, route, where, n, name):
        found = None
        for obj, option in flattened:
            for p in props.values():
                if p["obj"].upper() == obj.upper() and (p["alt"] if option else p["box"]) == box:
                    found = found or p
        if not found:
            bad(name, n, "%s: box %d comes from none of the objects flattened into it" % (where, box))
        elif not found["rec"] and route not in by.get((found["obj"].upper(), found["key"].upper()), ()):
            bad(name, n, "%s: box %d (%s.%s) is written by no code of the %s route, so it is always blank"
                % (where, box, found["obj"], found["key"], route))

    form = None
    for n, f in lines_of(prn, "DEF_IMP.TXT"):
        if f[0] == "FORM":
            form = f[1]
            if form not in T.FORMS:
                bad("DEF_IMP.TXT", n, "form %s: defs_tables.FORMS names no route for it" % form)
        elif f[0] == "CAMPO" and form in T.FORMS and re.fullmatch(r"K_[0-9]+", f[1]):
            route, objects = T.FORMS[form]
            source_of(int(f[1][2:]), [(o, False) for o in objects], route, "form " + form, n, "DEF_IMP.TXT")
    # F_XML.TXT has no comments: every line is an element; column 3 is the box of RI and RP.
    for n, f in lines_of(prn, "F_XML.TXT", comments=False):
        if f[0] in ("RI", "RP") and len(f) > 2 and f[2].isdigit() and int(f[2]) > 0:
            for block, flattened in T.XML_BLOCKS.items():
                source_of(int(f[2]), flattened, T.RED, "%s element %s" % (block, f[1]), n, "F_XML.TXT")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--prn", default=os.path.join(ROOT, "_PRN"))
    ap.add_argument("--sources", nargs="*", default=None)
    a = ap.parse_args()
    sources = a.sources if a.sources is not None else [
        os.path.join(ROOT, d) for d in ("driver", "rules", "presentation", "outmedia", "xmlgen")
        if os.path.isdir(os.path.join(ROOT, d))]
    props = check_objects(a.prn)
    check_layouts(a.prn, "F_ENT.TXT", props, {"0": 250, "6": 65, "1": 250, "8": 410, "2": 250, "9": 250})
    check_layouts(a.prn, "F_PDF.TXT", props, pdf=True)
    check_messages(a.prn, sources)
    check_lists(a.prn)
    check_forms(a.prn, props)
    check_routes(a.prn, props, ROOT)
    for n, f in lines_of(a.prn, "PAR_ENTRADA.TXT"):
        if f[0] == "CLAVE" and (len(f) != 5 or f[2] not in ("S", "N") or
                                f[4] not in ("FICHERO", "FICHERO_NUEVO", "CARPETA", "ENTERO", "TEXTO")):
            bad("PAR_ENTRADA.TXT", n, "CLAVE|key|S/N|default|kind")
    for n, f in lines_of(a.prn, "F_LOG.TXT"):
        if f[0] == "CAMPO" and (len(f) != 4 or f[1] not in ("NUMERO", "CODIGO", "TIPO", "REFERENCIA", "TEXTO")):
            bad("F_LOG.TXT", n, "CAMPO|value|width|alignment")
    for p in problems:
        print(p)
    print("%d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
