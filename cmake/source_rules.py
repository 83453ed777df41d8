#!/usr/bin/env python3
"""Source rules checked on every build; a violation fails the build.

co-await-brace
    g++ 12 destroys a temporary made with a brace initialiser inside a
    co_await expression twice (co_await f({...}), co_await db.select(t,
    {.where = ...})). The awaited operation, or its argument, must be a named
    local made in the statement before. Lambda bodies inside the expression
    are not initialisers and are not flagged.

platform-generic
    The libraries under platform/ (their tests aside) carry no application
    name and no Indonesian text: the application hands its names and texts
    to them at start.

Usage:
    source_rules.py --root DIR [--stamp FILE]   check DIR/app, DIR/platform, ...
    source_rules.py --co-await FILE...          only the co_await rule
    source_rules.py --generic FILE...           only the platform rule
Exit status 1 when a rule is broken, each violation on its own line as
"file:line: message".
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.cxx')
CO_AWAIT_FOLDERS = ('app', 'platform', 'host', 'bench')
GENERIC_FOLDER = 'platform'

APPLICATION_NAME = re.compile(r'venkora', re.IGNORECASE)
# Words of Indonesian user texts; none of them is an English word or a name
# used in the code.
INDONESIAN_WORDS = frozenset('''
    tidak gagal halaman kembali ditemukan dikenal kesalahan terjadi terlalu banyak pengalihan
    yang untuk dengan belum sudah bukan dapat bisa berkas dokumen kosong ditulis dibuka dibaca
    dibuat disimpan dilindungi dikembalikan dihapus kunci perlindungan pustaka kriptografi sandi
    terkunci jawaban tunggu koneksi habis detik alamat harus komputer dipakai memakainya tutup
    lalu coba penyimpanan sementara aplikasi kode rutin masuk dijalankan dimulai menghasilkan
    tampilan tabel baris kolom seharusnya padahal arsip relasi bersama teks simpan ulang sebagai
    tanpa berformat indeks referensi memiliki diizinkan rusak milik pengguna akses dibatasi
    setelah lebih dari tersebut silakan periksa pilih batal hapus ubah tambah cari muat memuat
    menyimpan membaca membuka keluar jendela lainnya jenis persegi bulat lengkap berhasil analisa
    satuan harga upah bahan alat pekerjaan proyek perusahaan pengaturan masukkan panjang campuran
    polos ulir profil wajib diisi
'''.split())
WORD = re.compile(r'[A-Za-z]+')


def blank_comments_and_literals(text):
    """Returns (code, literals, comments): code with comments and the
    contents of string and character literals replaced by spaces (line breaks
    kept, so offsets and line numbers stay), and the literal and comment
    texts with their offsets."""
    out = list(text)
    literals = []
    comments = []
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != '\n':
                out[k] = ' '

    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            comments.append((i, text[i:j]))
            blank(i, j)
            i = j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            comments.append((i, text[i:j]))
            blank(i, j)
            i = j
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            start = i + raw.end()
            end = text.find(')' + raw.group(1) + '"', start)
            end = n if end < 0 else end
            literals.append((start, text[start:end]))
            blank(start, end)
            i = min(n, end + len(raw.group(1)) + 2)
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum())):
            # A quote between two digits or letters is a digit separator (1'000).
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            if c == '"':
                literals.append((i + 1, text[i + 1:j]))
            blank(i + 1, min(j, n))
            i = j + 1
            continue
        i += 1
    return ''.join(out), literals, comments


def line_of(text, offset):
    return text.count('\n', 0, offset) + 1


CLOSERS = {')': '(', ']': '[', '}': '{'}
LAMBDA_SPECIFIERS = re.compile(r'\s*(mutable|constexpr|consteval|static|noexcept)\b')


def skip_balanced(code, i, open_ch, close_ch):
    """code[i] == open_ch; returns the index after its matching close_ch."""
    depth = 0
    n = len(code)
    while i < n:
        if code[i] == open_ch:
            depth += 1
        elif code[i] == close_ch:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return n


def lambda_body_start(code, i):
    """code[i] == '[' that may open a lambda; returns the index of the
    lambda's body '{', or None when this '[' is no lambda introducer."""
    before = code[:i].rstrip()
    if before and (before[-1].isalnum() or before[-1] in '_)]"\''):
        return None  # a subscript or an attribute
    if code.startswith('[[', i):
        return None
    j = skip_balanced(code, i, '[', ']')
    n = len(code)

    def ws(k):
        while k < n and code[k].isspace():
            k += 1
        return k

    j = ws(j)
    if j < n and code[j] == '<':
        j = ws(skip_balanced(code, j, '<', '>'))
    if j < n and code[j] == '(':
        j = ws(skip_balanced(code, j, '(', ')'))
    while True:
        m = LAMBDA_SPECIFIERS.match(code, j)
        if not m:
            break
        j = ws(m.end())
        if m.group(1) == 'noexcept' and j < n and code[j] == '(':
            j = ws(skip_balanced(code, j, '(', ')'))
    if code.startswith('->', j):
        # The return type runs up to the body; it holds no braces.
        k = j + 2
        while k < n and code[k] not in '{;()':
            k += 1
        if k < n and code[k] == '{':
            return k
        return None
    return j if j < n and code[j] == '{' else None


def co_await_violations(path, text):
    code, _, _ = blank_comments_and_literals(text)
    found = []
    for m in re.finditer(r'\bco_await\b', code):
        i = m.end()
        n = len(code)
        stack = []
        while i < n:
            c = code[i]
            if c == '[':
                body = lambda_body_start(code, i)
                if body is not None:
                    i = skip_balanced(code, body, '{', '}')
                    continue
            if c in '([':
                stack.append(c)
            elif c == '{':
                where = line_of(text, m.start())
                brace = line_of(text, i)
                found.append((where,
                              'a brace initialiser inside a co_await expression%s (g++ 12 destroys its '
                              'temporary twice): make the awaited operation, or its argument, a named '
                              'local in the statement before and co_await that local'
                              % ('' if brace == where else ' (the brace is on line %d)' % brace)))
                break
            elif c in CLOSERS:
                if not stack:
                    break
                stack.pop()
            elif c in ';,' and not stack:
                break
            i += 1
    return [(path, line, msg) for line, msg in found]


def generic_violations(path, text):
    found = []
    for m in APPLICATION_NAME.finditer(text):
        found.append((path, line_of(text, m.start()),
                      'the application\'s name in a platform library: take it from the settings the '
                      'application gives at start'))
    _, literals, comments = blank_comments_and_literals(text)
    for offset, piece in literals + comments:
        words = [w for w in WORD.findall(piece) if w.lower() in INDONESIAN_WORDS]
        if words:
            found.append((path, line_of(text, offset),
                          'an Indonesian text in a platform library ("%s"): give it a neutral English '
                          'default in the library\'s texts and let the application set its own at start'
                          % ' '.join(words[:4])))
    return found


def source_files(folder):
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and d != 'build')
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(root, name)


def is_test_path(path):
    parts = path.replace('\\', '/').split('/')
    return 'tests' in parts


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def check_tree(root):
    problems = []
    for folder in CO_AWAIT_FOLDERS:
        for path in source_files(os.path.join(root, folder)):
            problems += co_await_violations(os.path.relpath(path, root), read(path))
    for path in source_files(os.path.join(root, GENERIC_FOLDER)):
        rel = os.path.relpath(path, root)
        if not is_test_path(rel):
            problems += generic_violations(rel, read(path))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description='Source rules that fail the build.')
    parser.add_argument('--root')
    parser.add_argument('--stamp')
    parser.add_argument('--co-await', nargs='+', dest='co_await', default=[])
    parser.add_argument('--generic', nargs='+', default=[])
    args = parser.parse_args(argv)
    problems = []
    if args.root:
        problems += check_tree(args.root)
    for path in args.co_await:
        problems += co_await_violations(path, read(path))
    for path in args.generic:
        problems += generic_violations(path, read(path))
    for path, line, message in problems:
        print('%s:%d: error: %s' % (path, line, message), file=sys.stderr)
    if problems:
        print('source rules: %d violation(s)' % len(problems), file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, 'w') as f:
            f.write('ok\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
