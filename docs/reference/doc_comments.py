#!/usr/bin/env python3
"""Doxygen's input filter for the runtime's headers: their own // comments as documentation.

usage: doc_comments.py HEADER   (prints the filtered header)

- the comment block at the top of a header documents the file;
- a comment block right above a declaration documents it, and the overloads
  that follow without a blank line; a block after a blank line, a rule or an
  opening brace documents every declaration up to the next blank line (a
  group: "// Drawing." above the drawing commands);
- a comment after a declaration on its line (int x;  // what x is) documents it;
- a section rule ("// --- returns the int 0 ---") documents the declarations
  of its section that have no comment of their own; blocks before a blank
  line stay plain comments.
Each line stays on its line, so Doxygen's line numbers are the header's.
"""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING = re.compile(r"^(.*?[;,{}])(\s+)//(?!/)\s?(.*)$")
RULE = re.compile(r"^\s*//\s*---")
NOT_DECLARATION = re.compile(r"^\s*(#|}|namespace\b|public:|private:|protected:|$)")
MULTI = re.compile(r"^(\s*)([\w:]+)\s+(\w+(?: = [^,;()]+)?(?:, \w+(?: = [^,;()]+)?)+);\s*$")
NAME = re.compile(r"(operator\s*[^\s(]+|~?\w+)\s*\(")


def nesting(code):
    """How much deeper code leaves the braces and parentheses."""
    code = code.split("//")[0]
    return code.count("{") + code.count("(") - code.count("}") - code.count(")")


def called(line):
    """The name a declaration line declares a function of, or None."""
    match = NAME.search(line.split("//")[0])
    return match.group(1) if match else None


def escaped(text):
    """text as Doxygen shows it: none of its signs read as commands or tags."""
    out = []
    for c in text:
        if c in "\\@<>&#%$":
            out.append("\\" + c)
        else:
            out.append(c)
    return "".join(out).replace("*/", "*\\/")


def outside_strings(code):
    return code.count('"') % 2 == 0 and code.count("'") % 2 == 0


def filtered(lines):
    out = list(lines)
    n = len(lines)
    i = 0
    # The file's own block, before anything else.
    while i < n and COMMENT.match(lines[i]):
        indent, text = COMMENT.match(lines[i]).groups()
        out[i] = "%s//! %s" % (indent, escaped(text))
        i += 1
    if i > 0:
        out[i - 1] += " \\file"  # at its end: \file takes no name then, the header is meant
    # "RtString: the runtime's text value." at the top names the class the header is about.
    about = re.match(r"^//\s*(\w+)(<\w+>)?:\s*(.*)$", lines[0]) if lines else None
    if about:
        for k in range(i, n):
            declared = re.match(r"^(class|struct)\s+%s\b[^;]*$" % about.group(1), lines[k])
            above = lines[k - 1].strip()
            if declared and above.startswith("template") and not lines[k - 2].strip().startswith("//"):
                k -= 1  # the description goes above the template line
            elif not declared or above.startswith("//"):
                continue
            out[k] = "/** %s: %s */ %s" % (about.group(1), escaped(about.group(3)), lines[k])
            break
    group_ended = -1
    while i < n:
        line = lines[i]
        if COMMENT.match(line) and not RULE.match(line) and "clang-format" not in line:
            start = i
            while i < n and COMMENT.match(lines[i]) and not RULE.match(lines[i]):
                i += 1
            if i < n and not NOT_DECLARATION.match(lines[i]) and not COMMENT.match(lines[i]):
                texts = [escaped(COMMENT.match(lines[k]).group(2)) for k in range(start, i)]
                for k in range(start, i):
                    indent = COMMENT.match(lines[k]).group(1)
                    out[k] = "%s/// %s" % (indent, texts[k - start])
                several = MULTI.match(lines[i])
                if several:
                    # "int a = 0, b = 0;" as one declaration per name, each with the text.
                    indent, kind, rest = several.groups()
                    parts = [part.strip() for part in rest.split(",")]
                    joined = (" /** %s */ " % " ".join(texts)).join("%s %s;" % (kind, part) for part in parts)
                    out[i] = indent + joined
                # The declarations that follow without a blank line share it:
                # overloads, and a group under a comment of its own (one that
                # starts after a blank line, a rule or an opening brace).
                before = lines[start - 1].strip() if start > 0 else ""
                group = before == "" or RULE.match(lines[start - 1]) is not None or before.endswith("{")
                group = group or group_ended == start  # the next group of a list of groups
                indent = len(lines[i]) - len(lines[i].lstrip())
                name = called(lines[i])
                depth = 0
                k = i
                while k < n and lines[k].strip() and not COMMENT.match(lines[k]):
                    stripped = lines[k].strip()
                    starts = depth == 0 and len(lines[k]) - len(lines[k].lstrip()) == indent
                    shares = group or (name is not None and called(lines[k]) == name)
                    if k > i and starts and shares and not NOT_DECLARATION.match(lines[k]) and "//" not in lines[k]:
                        out[k] = "%s/** %s */ %s" % (" " * indent, " ".join(texts), stripped)
                    depth += nesting(stripped)
                    k += 1
                group_ended = k if group else -1
            continue
        if RULE.match(line):
            # A rule's title documents the declarations of its section that
            # have no comment of their own ("// --- returns the int 0 ---").
            title = escaped(line.strip().strip("/").strip().strip("-").strip())
            k = i + 1
            depth = 0
            after_comment = False
            if "definition" in title.lower():
                title = ""  # the bodies of calls declared, and described, above
            while title and k < n and not RULE.match(lines[k]):
                stripped = lines[k].strip()
                if not stripped:
                    after_comment = False
                elif COMMENT.match(lines[k]):
                    after_comment = True
                else:
                    if depth == 0 and stripped.startswith("}"):
                        break  # the end of the rule's scope
                    if depth == 0 and not after_comment and not NOT_DECLARATION.match(lines[k]) and "//" not in lines[k]:
                        indent = len(lines[k]) - len(lines[k].lstrip())
                        out[k] = "%s/** %s */ %s" % (" " * indent, title[0].upper() + title[1:] + ".", stripped)
                    depth += nesting(stripped)
                k += 1
            i += 1
            continue
        match = TRAILING.match(line)
        if match and outside_strings(match.group(1)) and not match.group(1).strip().startswith("}"):
            code, space, text = match.groups()
            out[i] = "%s%s///< %s" % (code, space, escaped(text))
        i += 1
    return out


def main():
    lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().split("\n")
    sys.stdout.write("\n".join(filtered(lines)))


if __name__ == "__main__":
    main()
