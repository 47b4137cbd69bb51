#!/usr/bin/env python3
"""Compares every translation catalog in locales/ with the English one.

Reported per catalog, as problems (exit status 1):
  - keys of en.json that are missing, and keys that English does not have
    (a plural category key such as KEY.few is accepted when English has KEY.one and KEY.other);
  - placeholders ({name}) that differ from the English text of the key
    (a plural category key is compared with KEY.other);
  - control names written as [[Name]] that are not the text of any entry of the same catalog,
    so the documentation points at a label the user can actually find;
  - empty texts, invisible characters (soft hyphens, zero-width marks), keys out of the English order, and plural categories that the language's
    rule needs for whole counts but the catalog does not give.
Reported for review only (no failure): texts identical to English.

Usage: scripts/check_catalogs.py [--dir LOCALES_DIR] [CODE ...]
"""

import argparse
import json
import re
import sys
from pathlib import Path

PLURAL_CATEGORIES = ("zero", "one", "two", "few", "many", "other")

# Plural categories that whole counts reach under each language's CLDR rule, beyond one/other.
# Languages without plural inflection (id, ja, ko, th, vi, zh-*) still give KEY.one and KEY.other.
EXTRA_CATEGORIES_FOR_WHOLE_COUNTS = {
    "pl": ("few", "many"),
    "cs": ("few",),
    "uk": ("few", "many"),
    "ar": ("zero", "two", "few", "many"),
}

PLACEHOLDER = re.compile(r"\{\{|\}\}|\{([^{}]*)\}")
CONTROL_NAME = re.compile(r"\[\[(.+?)\]\]")
# Soft hyphens and zero-width characters break word measuring and label matching unseen.
INVISIBLE = set("\u00ad\u200b\u2060\ufeff")


def placeholders(text):
    """Named placeholders of a text; doubled braces are literal braces, not placeholders."""
    return sorted({m.group(1) for m in PLACEHOLDER.finditer(text) if m.group(1) is not None})


def load_catalog(path):
    with open(path, encoding="utf-8") as handle:
        root = json.load(handle)
    if not isinstance(root, dict):
        raise ValueError("the root is not an object")
    strings = root.get("strings", root)
    if not isinstance(strings, dict):
        raise ValueError("'strings' is not an object")
    return {key: str(value) for key, value in strings.items() if isinstance(value, (str, int, float))}


def plural_base(key):
    base, dot, category = key.rpartition(".")
    if dot and category in PLURAL_CATEGORIES:
        return base, category
    return None, None


def check_catalog(code, catalog, english):
    problems, review = [], []
    plural_bases = {plural_base(k)[0] for k in english if plural_base(k)[1] in ("one", "other")}

    for key in english:
        if key not in catalog:
            problems.append(f"missing key {key}")
    for key in catalog:
        if key in english:
            continue
        base, category = plural_base(key)
        if base not in plural_bases:
            problems.append(f"extra key {key}")

    for key, text in catalog.items():
        base, category = plural_base(key)
        reference_key = key if key in english else (f"{base}.other" if base in plural_bases else None)
        if reference_key is None:
            continue
        expected = placeholders(english[reference_key])
        found = placeholders(text)
        if found != expected:
            problems.append(f"placeholders of {key}: {found} instead of {expected}")
        if not text.strip():
            problems.append(f"empty text for {key}")
        hidden = sorted({f"U+{ord(c):04X}" for c in text if c in INVISIBLE})
        if hidden:
            problems.append(f"invisible characters {', '.join(hidden)} in {key}")

    labels = {text.strip() for text in catalog.values()}
    for key, text in catalog.items():
        for name in CONTROL_NAME.findall(text):
            if name.strip() not in labels:
                problems.append(f"[[{name}]] in {key} matches no label of this catalog")

    for base in sorted(plural_bases):
        for category in EXTRA_CATEGORIES_FOR_WHOLE_COUNTS.get(code, ()):
            if f"{base}.{category}" not in catalog:
                problems.append(f"plural form {base}.{category} missing for {code}")

    order = [k for k in catalog if k in english]
    if order != [k for k in english if k in catalog]:
        problems.append("keys are not in the order of en.json")
    for key in catalog:
        base, category = plural_base(key)
        if key not in english and base in plural_bases:
            keys = list(catalog)
            if f"{base}.one" in catalog and f"{base}.other" in catalog:
                position = keys.index(key)
                if not keys.index(f"{base}.one") < position < keys.index(f"{base}.other"):
                    problems.append(f"{key} should stand between {base}.one and {base}.other")

    if code != "en":
        for key, text in catalog.items():
            if key in english and text == english[key]:
                review.append(f"same as English: {key} = {text!r}")
    return problems, review


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=str(Path(__file__).resolve().parent.parent / "locales"))
    parser.add_argument("codes", nargs="*", help="catalog codes to check (default: every catalog)")
    args = parser.parse_args()

    folder = Path(args.dir)
    try:
        english = load_catalog(folder / "en.json")
    except (OSError, ValueError) as error:
        print(f"en: cannot be read: {error}")
        return 1

    codes = args.codes or sorted(p.stem for p in folder.glob("*.json") if p.stem != "en")
    failed = False
    for code in codes:
        try:
            catalog = load_catalog(folder / f"{code}.json")
        except (OSError, ValueError) as error:
            print(f"{code}: cannot be read: {error}")
            failed = True
            continue
        problems, review = check_catalog(code, catalog, english)
        status = "ok" if not problems else f"{len(problems)} problem(s)"
        print(f"{code}: {len(catalog)} keys, {status}")
        for line in problems:
            print(f"  {line}")
        for line in review:
            print(f"  review: {line}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
