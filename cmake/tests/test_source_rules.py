#!/usr/bin/env python3
"""The build's source rules flag what they must and pass what is sound."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', 'source_rules.py')
sys.path.insert(0, os.path.join(HERE, '..'))
import source_rules  # noqa: E402


def awaited_lines(code):
    return [line for _, line, _ in source_rules.co_await_violations('x.cpp', code)]


def generic_lines(code):
    return [line for _, line, _ in source_rules.generic_violations('x.cpp', code)]


class CoAwaitRule(unittest.TestCase):
    def test_brace_initialisers_are_flagged(self):
        cases = [
            ('designated initialiser', 'co_await db.select(t, {.where = t.id.equals(id)});', [1]),
            ('nested braced argument', 'auto r = co_await db.insert(t, Row::insert({a, b}));', [1]),
            ('typed braced temporary', 'co_return co_await make(Thing{1});', [1]),
            ('inside a condition', 'if (co_await check(std::vector<int>{1, 2})) {}', [1]),
            ('expression over lines', 'const auto r = co_await db.insert(t,\n    Row::insert(\n        {x, y}));', [1]),
            ('lambda body holds none, its argument does', 'co_await run([] { return 1; }, Options{2});', [1]),
        ]
        for name, code, expected in cases:
            with self.subTest(name):
                self.assertEqual(awaited_lines(code), expected)

    def test_sound_code_passes(self):
        cases = [
            ('named local awaited', 'auto rows = db.select(t, {.where = t.id.equals(id)});\nconst auto list = co_await rows;'),
            ('lambda with return type', 'co_await guard([]() -> QCoro::Task<QString> { co_await QCoro::sleepFor(1ms); co_return QString{}; });'),
            ('lambda without parameters', 'co_await run([&] { return X{1}; });'),
            ('lambda with specifiers', 'co_await run([x = 1](int a) mutable noexcept -> int { return a; });'),
            ('comment', '// co_await f({1});'),
            ('block comment', '/* co_await f({1}); */ int a;'),
            ('string literal', 'const char* s = "co_await g({2})";'),
            ('raw string literal', 'auto s = R"(co_await g({2}))";'),
            ('braces after the awaited condition', 'if (co_await ok()) { use(Y{2}); }'),
            ('braces after the statement', 'auto v = co_await a[i]; T t{3};'),
            ('digit separator', "co_await QCoro::sleepFor(1'000ms); Z z{1};"),
            ('an identifier that only starts alike', 'co_awaited({1});'),
            ('brace as a character', "co_await put('{'); co_await put('\\''); Y y{1};"),
            ('array subscript', 'co_await items[index(k)]; W w{2};'),
        ]
        for name, code in cases:
            with self.subTest(name):
                self.assertEqual(awaited_lines(code), [])


class GenericRule(unittest.TestCase):
    def test_application_texts_and_names_are_flagged(self):
        cases = [
            ('Indonesian literal', 'auto t = QStringLiteral("Halaman tidak ditemukan");', [1]),
            ('one Indonesian word', 'button->setToolTip(QStringLiteral("Kembali"));', [1]),
            ('Indonesian comment', '// e.g. "Data tidak ditemukan"\nint a;', [1]),
            ('application name', 'const char k[] = "_venkora_router";', [1]),
            ('application name in code', 'extern "C" void Venkora_main();', [1]),
        ]
        for name, code, expected in cases:
            with self.subTest(name):
                self.assertEqual(generic_lines(code), expected)

    def test_neutral_code_passes(self):
        code = ('// Shows "Page not found" with the location.\n'
                'auto t = QStringLiteral("Page not found: %1").arg(data);\n'
                'int kode_ = tidak;  // identifiers are not texts\n')
        self.assertEqual(generic_lines(code), [])


# A small application: one file per library, named as in the build.
LAYER_FILES = {
    'app/src/core/database/app_database.h': 'app_database',
    'app/src/core/database/app_database.cpp': 'app_database',
    'app/src/core/services/backup_service.h': 'app_services',
    'app/src/core/router/route_paths.h': 'app_route_paths',
    'app/src/core/router/app_redirect.cpp': 'app_router',
    'app/src/core/router/app_router.h': 'app_router_ui',
    'app/src/features/clients/client_list_controller.h': 'app_clients',
    'app/src/features/master_data/unit_list_controller.h': 'app_master_data',
    'app/src/features/clients/presentation/client_list_page.cpp': 'app_clients_ui',
    'app/src/features/projects/providers/project_detail_state.h': 'app_projects_providers',
    'app/src/core/services/pdf_report_service.h': 'app_services',
}


def layer_lines(sources, files=LAYER_FILES):
    """The (file, line) pairs flagged when the files hold `sources` (the
    others hold nothing)."""
    found = source_rules.layer_violations(files, lambda path: sources.get(path, ''))
    return sorted((path, line) for path, line, _ in found)


class LayerRule(unittest.TestCase):
    def test_includes_against_the_layers_are_flagged(self):
        cases = [
            ('data includes a service', 'app/src/core/database/app_database.cpp',
             '#include "core/database/app_database.h"\n#include "core/services/backup_service.h"\n', 2),
            ('service includes a page', 'app/src/core/services/backup_service.h',
             '#pragma once\n#include "features/clients/presentation/client_list_page.cpp"\n', 2),
            ('service includes the route names', 'app/src/core/services/backup_service.h',
             '#include "core/router/route_paths.h"\n', 1),
            ('controller includes the redirect', 'app/src/features/clients/client_list_controller.h',
             '#include <QString>\n\n  #  include "core/router/app_redirect.cpp"\n', 3),
            ('page includes the route table', 'app/src/features/clients/presentation/client_list_page.cpp',
             '#include "core/router/route_paths.h"\n#include "core/router/app_router.h"\n', 2),
            ('redirect includes the route table', 'app/src/core/router/app_redirect.cpp',
             '#include "core/router/app_router.h"\n', 1),
            ('report service includes a page state', 'app/src/core/services/pdf_report_service.h',
             '#include "features/projects/providers/project_detail_state.h"\n', 1),
            ('angle-bracket: data includes a service', 'app/src/core/database/app_database.cpp',
             '#include <QString>\n#include <core/services/backup_service.h>\n', 2),
            ('angle-bracket: service includes a page', 'app/src/core/services/backup_service.h',
             '#pragma once\n  # include <features/clients/presentation/client_list_page.cpp>\n', 2),
            ('angle-bracket: page includes the route table', 'app/src/features/clients/presentation/client_list_page.cpp',
             '#include <core/router/app_router.h>\n', 1),
        ]
        for name, path, text, line in cases:
            with self.subTest(name):
                self.assertEqual(layer_lines({path: text}), [(path, line)])

    def test_sound_includes_pass(self):
        sources = {
            'app/src/core/services/backup_service.h': '#include "core/database/app_database.h"\n#include <QString>\n',
            'app/src/core/database/app_database.cpp': '#include "app_database.h"\n#include "orm/database.h"\n',
            'app/src/core/router/app_redirect.cpp':
                '#include "core/router/route_paths.h"\n#include "core/services/backup_service.h"\n',
            'app/src/features/clients/presentation/client_list_page.cpp':
                '#include "features/clients/client_list_controller.h"\n#include "core/router/route_paths.h"\n'
                '#include <core/database/app_database.h>\n// #include <core/router/app_router.h>\n',
            'app/src/features/clients/client_list_controller.h':
                '#include "features/master_data/unit_list_controller.h"\n',
            'app/src/core/router/app_router.h':
                '#include "core/router/app_redirect.cpp"\n'
                '#include "features/clients/presentation/client_list_page.cpp"\n',
        }
        self.assertEqual(layer_lines(sources), [])

    def test_a_cycle_between_libraries_of_one_layer_is_flagged(self):
        clients = 'app/src/features/clients/client_list_controller.h'
        units = 'app/src/features/master_data/unit_list_controller.h'
        sources = {
            clients: '#include "features/master_data/unit_list_controller.h"\n',
            units: '#pragma once\n#include "client_list_controller.h"\n',  # names no file of the application
        }
        self.assertEqual(layer_lines(sources), [])
        sources[units] = '#pragma once\n#include "features/clients/client_list_controller.h"\n'
        self.assertEqual(layer_lines(sources), [(clients, 1), (units, 2)])

    def test_a_library_without_a_layer_is_flagged(self):
        files = dict(LAYER_FILES)
        files['app/src/features/reports/report_kinds.h'] = 'app_reports'
        self.assertEqual(layer_lines({}, files), [('app/src/features/reports/report_kinds.h', 1)])


class Command(unittest.TestCase):
    def test_exit_status_and_message(self):
        with tempfile.TemporaryDirectory() as d:
            bad = os.path.join(d, 'bad.cpp')
            good = os.path.join(d, 'good.cpp')
            with open(bad, 'w') as f:
                f.write('QCoro::Task<> f() {\n    co_await db.select(t, {.limit = 1});\n}\n')
            with open(good, 'w') as f:
                f.write('QCoro::Task<> f() {\n    auto q = db.select(t, {.limit = 1});\n    co_await q;\n}\n')
            run = lambda *files: subprocess.run([sys.executable, SCRIPT, '--co-await', *files],
                                                capture_output=True, text=True)
            failed = run(bad, good)
            self.assertEqual(failed.returncode, 1)
            self.assertIn(bad + ':2: error:', failed.stderr)
            self.assertIn('named local', failed.stderr)
            self.assertNotIn(good, failed.stderr)
            self.assertEqual(run(good).returncode, 0)

    def test_layers_checked_from_the_build_s_library_list(self):
        with tempfile.TemporaryDirectory() as root:
            files = {
                'app/src/core/database/app_database.cpp': ('app_database', '#include "core/router/route_paths.h"\n'),
                'app/src/core/router/route_paths.h': ('app_route_paths', '#pragma once\n'),
            }
            for rel, (_, text) in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), 'w') as f:
                    f.write(text)
            listing = os.path.join(root, 'libraries.txt')
            with open(listing, 'w') as f:
                f.writelines('%s %s\n' % (lib, os.path.join(root, rel)) for rel, (lib, _) in files.items())
            stamp = os.path.join(root, 'stamp')
            run = lambda: subprocess.run([sys.executable, SCRIPT, '--root', root, '--libraries', listing,
                                          '--stamp', stamp], capture_output=True, text=True)
            failed = run()
            self.assertEqual(failed.returncode, 1)
            self.assertIn('app/src/core/database/app_database.cpp:1: error:', failed.stderr)
            self.assertIn('app_route_paths', failed.stderr)
            self.assertFalse(os.path.exists(stamp))
            with open(os.path.join(root, 'app/src/core/database/app_database.cpp'), 'w') as f:
                f.write('#include "core/database/app_database.h"\n')
            passed = run()
            self.assertEqual((passed.returncode, passed.stderr), (0, ''))
            self.assertTrue(os.path.exists(stamp))


if __name__ == '__main__':
    unittest.main()
