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

library-layers
    The application's libraries form layers (LAYERS below): a file includes
    headers of its own library and of the layers its library's layer uses,
    nothing above; and the libraries' includes form no cycle. Which file
    belongs to which library comes from the build (--libraries: one
    "library file" pair a line, written at configure time).

Usage:
    source_rules.py --root DIR [--libraries FILE] [--stamp FILE]
                                                check DIR/app, DIR/platform, ...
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

# The layers of the application's libraries, lowest first, each with the
# layers (besides its own) whose headers it may include. Libraries of one
# layer may include each other as long as no cycle forms.
LAYERS = {
    'base': (),  # build settings, helpers, shared plain records
    'route names': (),  # the route constants and patterns
    'data': ('base',),  # the database, the repository, the template records
    'shared providers': ('base',),  # preferences, plugin services, sign-in
    'services': ('base', 'data', 'shared providers'),
    'controllers': ('base', 'data', 'shared providers', 'services'),
    'redirect': ('base', 'route names', 'shared providers', 'services'),
    'widgets': ('base', 'data', 'shared providers', 'services'),
    'pages': ('base', 'route names', 'data', 'shared providers', 'services', 'controllers', 'widgets'),
    'route table': ('base', 'route names', 'data', 'shared providers', 'services', 'controllers', 'widgets', 'pages',
                    'redirect'),
    'root': ('base', 'route names', 'data', 'shared providers', 'services', 'controllers', 'widgets', 'pages',
             'redirect', 'route table'),
}
LIBRARY_LAYERS = {
    'app_config': 'base',
    'app_platform_setup': 'base',
    'app_utils': 'base',
    'app_models': 'base',
    'app_route_paths': 'route names',
    'app_database': 'data',
    'app_rab': 'data',
    'app_projects': 'data',
    'app_providers': 'shared providers',
    'app_services': 'services',
    'app_analysis': 'controllers',
    'app_clients': 'controllers',
    'app_company_info': 'controllers',
    'app_dashboard': 'controllers',
    'app_experts': 'controllers',
    'app_master_data': 'controllers',
    'app_menu': 'controllers',
    'app_projects_providers': 'controllers',
    'app_settings': 'controllers',
    'app_splash': 'controllers',
    'app_structural': 'controllers',
    'app_router': 'redirect',
    'app_widgets_ui': 'widgets',
    'app_presentation_ui': 'widgets',
    'app_analysis_ui': 'pages',
    'app_auth_ui': 'pages',
    'app_backup_ui': 'pages',
    'app_clients_ui': 'pages',
    'app_company_info_ui': 'pages',
    'app_dashboard_ui': 'pages',
    'app_experts_ui': 'pages',
    'app_master_data_ui': 'pages',
    'app_menu_ui': 'pages',
    'app_projects_ui': 'pages',
    'app_settings_ui': 'pages',
    'app_splash_ui': 'pages',
    'app_structural_ui': 'pages',
    'app_router_ui': 'route table',
    'app_root': 'root',
}
# Where the application's includes are found (its PUBLIC_INCLUDES).
APP_INCLUDE_ROOT = 'app/src'
# Both forms: "quoted" (group 1) and <angle-bracket> (group 2).
INCLUDE_LINE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)


_SPECIAL = re.compile(r'//|/\*|(?:u8|u|U|L)?R"|["\']')
_RAW_OPEN = re.compile(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(')
_NOT_NEWLINE = re.compile(r'[^\n]')


def blank_comments_and_literals(text):
    """Returns (code, literals, comments): code with comments and the
    contents of string and character literals replaced by spaces (line breaks
    kept, so offsets and line numbers stay), and the literal and comment
    texts with their offsets."""
    pieces = []
    literals = []
    comments = []
    n = len(text)
    done = 0  # text[:done] is in pieces

    def blank(a, b):
        nonlocal done
        pieces.append(text[done:a])
        pieces.append(_NOT_NEWLINE.sub(' ', text[a:b]))
        done = b

    i = 0
    while True:
        m = _SPECIAL.search(text, i)
        if not m:
            break
        i = m.start()
        token = m.group()
        if token == '//':
            j = text.find('\n', i)
            j = n if j < 0 else j
            comments.append((i, text[i:j]))
            blank(i, j)
            i = j
            continue
        if token == '/*':
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            comments.append((i, text[i:j]))
            blank(i, j)
            i = j
            continue
        if token.endswith('R"'):
            raw = _RAW_OPEN.match(text, i)
            if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
                start = raw.end()
                end = text.find(')' + raw.group(1) + '"', start)
                end = n if end < 0 else end
                literals.append((start, text[start:end]))
                blank(start, end)
                i = min(n, end + len(raw.group(1)) + 2)
                continue
            # An identifier ending in R before a plain string literal.
            i = m.end() - 1
        c = text[i]
        if c == '"' or not (i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum()):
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
    pieces.append(text[done:])
    return ''.join(pieces), literals, comments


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


def resolve_include(path, header, files, quoted=True):
    """The file of `files` that an include of `header` in `path` names: a
    quoted one beside the including file first, then under the application's
    include root; an angle-bracket one under the include root only."""
    candidates = [os.path.normpath(os.path.join(APP_INCLUDE_ROOT, header))]
    if quoted:
        candidates.insert(0, os.path.normpath(os.path.join(os.path.dirname(path), header)))
    for candidate in candidates:
        candidate = candidate.replace('\\', '/')
        if candidate in files:
            return candidate
    return None


def library_path(edges, start, goal):
    """A path of libraries from `start` to `goal` along `edges`, or None."""
    previous = {start: None}
    queue = [start]
    for library in queue:
        if library == goal:
            path = []
            while library is not None:
                path.append(library)
                library = previous[library]
            return path[::-1]
        for nxt in sorted(edges.get(library, ())):
            if nxt not in previous:
                previous[nxt] = library
                queue.append(nxt)
    return None


def layer_violations(files, read_text):
    """files maps each file of an application library (relative to the
    root) to its library; read_text(path) gives a file's text. Flags an
    include of a header of a library whose layer the file's library may not
    use, a library without a layer, and the includes that close a cycle
    between libraries."""
    found = []
    edges = {}  # library -> {library: (file, line, header) of the first include}
    unplaced = {}
    for path in sorted(files):
        library = files[path]
        layer = LIBRARY_LAYERS.get(library)
        if layer is None:
            unplaced.setdefault(library, path)
            continue
        text = read_text(path)
        for m in INCLUDE_LINE.finditer(text):
            quoted = m.group(1) is not None
            header = resolve_include(path, m.group(1) if quoted else m.group(2), files, quoted)
            if header is None or files[header] == library:
                continue
            target = files[header]
            target_layer = LIBRARY_LAYERS.get(target)
            line = line_of(text, m.start())
            if target_layer is not None and target_layer != layer and target_layer not in LAYERS[layer]:
                found.append((path, line,
                              '%s (%s, layer "%s") includes %s of %s (layer "%s"): move what it needs into its '
                              'own layer or below (a plain record header, a forward declaration)'
                              % (os.path.basename(path), library, layer, header, target, target_layer)))
                continue
            edges.setdefault(library, {}).setdefault(target, (path, line, header))
    for library, path in sorted(unplaced.items()):
        found.append((path, 1, 'library %s has no layer: add it to LIBRARY_LAYERS in cmake/source_rules.py'
                      % library))
    for library in sorted(edges):
        for target, (path, line, header) in sorted(edges[library].items()):
            back = library_path(edges, target, library)
            if back:
                found.append((path, line,
                              'includes %s of %s, which reaches back to %s (%s): a cycle between libraries'
                              % (header, target, library, ' -> '.join([library] + back))))
    return found


def read_library_files(listing, root):
    """The "library file" lines CMake writes, as {file relative to root:
    library} for the files under app/."""
    files = {}
    for entry in read(listing).splitlines():
        library, _, path = entry.partition(' ')
        rel = os.path.relpath(path, root).replace('\\', '/')
        if rel.startswith('app/'):
            files[rel] = library
    return files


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


def check_tree(root, libraries=None):
    problems = []
    if libraries:
        problems += layer_violations(read_library_files(libraries, root),
                                     lambda rel: read(os.path.join(root, rel)))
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
    parser.add_argument('--libraries')
    parser.add_argument('--stamp')
    parser.add_argument('--co-await', nargs='+', dest='co_await', default=[])
    parser.add_argument('--generic', nargs='+', default=[])
    args = parser.parse_args(argv)
    problems = []
    if args.root:
        problems += check_tree(args.root, args.libraries)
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
