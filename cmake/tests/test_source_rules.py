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


if __name__ == '__main__':
    unittest.main()
