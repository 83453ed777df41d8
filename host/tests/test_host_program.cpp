// The venkora program, run as a process: a copy of it and its plugin
// libraries in a temporary folder, with a probe library as data/app.so.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The plugin libraries copied beside the program. A name here that is absent from the bundle fails
// the copy in Layout.
const QStringList kPluginLibraries = {"libuser_verification_plugin.so", "libprinting_plugin.so", "libsharing_plugin.so",
                                      "libsqlite_library_plugin.so", "liburl_opening_plugin.so"};

// The outcome of one program run. The defaults describe a run that timed out and was killed: exit
// code -1, a crash status, no report.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString standardError;
    qint64 elapsedMs = 0;
    QJsonObject report;
    // Separates "no report file" from a file that held no valid JSON object, since both leave
    // report empty.
    bool reportWritten = false;
};

// A temporary folder holding bin (copies of the program and its plugins), a separate working
// directory, a runtime folder and a home used as the program's profile. QTemporaryDir deletes all
// of it when the Layout is destroyed.
class Layout {
public:
    Layout() {
        bin_ = dir_.filePath("bin");
        cwd_ = dir_.filePath("cwd");
        QDir().mkpath(bin_);
        QDir().mkpath(cwd_);
        QDir().mkpath(dir_.filePath("runtime"));
        // Qt expects XDG_RUNTIME_DIR to be open to its owner only and warns otherwise.
        QFile::setPermissions(dir_.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copy(QStringLiteral(VENKORA_BUNDLE) + "/venkora", bin_ + "/venkora");
        for (const QString& lib : kPluginLibraries) copy(QStringLiteral(VENKORA_BUNDLE) + "/" + lib, bin_ + "/" + lib);
    }

    QString bin() const { return bin_; }
    QString cwd() const { return cwd_; }
    QString reportPath() const { return dir_.filePath("report.json"); }

    // Puts the library at data/app.so under the given folder. The tests pass bin for the program's
    // own code, or cwd to check that the working directory is ignored.
    void installAppCode(const QString& folder, const QString& library) {
        QDir().mkpath(folder + "/data");
        copy(library, folder + "/data/app.so");
    }

    // Starts a fresh process on the offscreen platform with its profile under the temporary
    // folder. It tells the probe where to write its report and which mode to follow, then waits up
    // to 30 seconds. The old report is removed first, so a run that writes none is seen as such.
    Run run(const QStringList& arguments, const QString& mode = "close", const QString& scale = {}) const {
        QFile::remove(reportPath());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A profile of its own: the program runs once per profile.
        env.insert("HOME", dir_.filePath("home"));
        env.insert("XDG_DATA_HOME", dir_.filePath("home/.local/share"));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("home/.config"));
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
        env.insert("VENKORA_PROBE_REPORT", reportPath());
        env.insert("VENKORA_PROBE_MODE", mode);
        if (!scale.isEmpty()) env.insert("QT_SCALE_FACTOR", scale);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(cwd_);
        QElapsedTimer timer;
        timer.start();
        process.start(bin_ + "/venkora", arguments);
        Run result;
        // On a timeout the process is killed and reaped before returning, so it cannot outlive the
        // Layout; the result keeps its defaults.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.elapsedMs = timer.elapsed();
        result.exitCode = process.exitCode();
        result.status = process.exitStatus();
        result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
        QFile file(reportPath());
        if (file.open(QIODevice::ReadOnly)) {
            result.reportWritten = true;
            // Unparsable JSON gives an empty object while reportWritten stays true.
            result.report = QJsonDocument::fromJson(file.readAll()).object();
        }
        return result;
    }

private:
    // QFile::copy refuses an existing target, hence the remove. Copying the permissions keeps the
    // program executable. A failed QVERIFY2 marks the test failed but returns only from copy.
    static void copy(const QString& from, const QString& to) {
        QFile::remove(to);
        QVERIFY2(QFile::copy(from, to), qPrintable(from));
        QFile::setPermissions(to, QFile::permissions(from));
    }

    QTemporaryDir dir_;
    QString bin_;
    QString cwd_;
};

// A value that is not an array gives an empty list; elements that are not strings become empty
// strings.
QStringList toStrings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& v : value.toArray()) out << v.toString();
    return out;
}

}  // namespace

class TestHostProgram : public QObject {
    Q_OBJECT

private slots:
    // The arguments must reach the application unchanged, including empty ones and ones Qt could
    // take as its own options.
    void startsShowsAndCloses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("two arguments, one with a space") << QStringList{"a", "b c"};
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("empty, option-like and non-ASCII arguments")
            << QStringList{"", "-platform", "--style=x", "Rp 1.234,00 ü"};
    }

    // Runs the probe in close mode and checks its report: arguments passed through, plugins
    // registered in this order, asset folder and library beside the program, the window's state at
    // entry and at show, and the services the application code could reach.
    void startsShowsAndCloses() {
        QFETCH(QStringList, arguments);
        Layout layout;
        layout.installAppCode(layout.bin(), QStringLiteral(PROBE_APP));
        const Run run = layout.run(arguments);

        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
        QVERIFY(run.reportWritten);
        const QJsonObject& r = run.report;
        QCOMPARE(toStrings(r["arguments"]), arguments);
        QCOMPARE(toStrings(r["plugins"]), (QStringList{"backend_auth", "backend_core", "user_verification", "printing",
                                                       "sharing", "sqlite_library", "url_opening"}));
        QCOMPARE(r["assetFolder"].toString(), QDir(layout.bin()).filePath("data/app_assets"));
        QCOMPARE(QFileInfo(r["library"].toString()).canonicalFilePath(),
                 QFileInfo(layout.bin() + "/data/app.so").canonicalFilePath());

        // Hidden until the view has drawn a frame, then shown as "Venkora".
        QCOMPARE(r["hasParent"].toBool(), true);
        QCOMPARE(r["titleAtEntry"].toString(), QString("Venkora"));
        QCOMPARE(r["visibleAtEntry"].toBool(), false);
        // At least one frame is drawn while the window is still hidden.
        QVERIFY(r["paintsBeforeShow"].toInt() >= 1);
        QCOMPARE(r["shown"].toBool(), true);
        QCOMPARE(r["titleAtShow"].toString(), QString("Venkora"));
        const QJsonObject geometry = r["geometryAtShow"].toObject();
        // At scale 1 the device size equals this 96-DPI size.
        QCOMPARE(geometry["width"].toInt(), 1280);
        QCOMPARE(geometry["height"].toInt(), 720);
        const QJsonObject framePos = r["framePosAtShow"].toObject();
        QCOMPARE(framePos["x"].toInt(), 10);
        QCOMPARE(framePos["y"].toInt(), 10);
        QCOMPARE(r["viewFillsWindow"].toBool(), true);
        QCOMPARE(r["viewHasFocus"].toBool(), true);

        // The plugins' services reach the application code, each as its own kind.
        const QJsonObject services = r["services"].toObject();
        // The probe sets each key to true; wrongTypeRefused means a lookup under the wrong type
        // gave nothing.
        for (const char* key : {"userVerification", "printing", "sharing", "sqliteLibrary", "urlOpening",
                                "backendServices", "wrongTypeRefused"}) {
            QVERIFY2(services[key].toBool(), key);
        }
    }

    // The window's size is given in 96-DPI units and scaled with the screen.
    void scalesWithTheScreen_data() {
        // 1280 × 1.25 = 1600 and 720 × 1.25 = 900; 1280 × 1.5 = 1920 and 720 × 1.5 = 1080.
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("120 DPI") << "1.25" << 1600 << 900;
        QTest::newRow("144 DPI") << "1.5" << 1920 << 1080;
    }

    void scalesWithTheScreen() {
        QFETCH(QString, scale);
        QFETCH(int, width);
        QFETCH(int, height);
        Layout layout;
        layout.installAppCode(layout.bin(), QStringLiteral(PROBE_APP));
        const Run run = layout.run({}, "close", scale);
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
        const QJsonObject device = run.report["deviceSizeAtShow"].toObject();
        QCOMPARE(device["width"].toInt(), width);
        QCOMPARE(device["height"].toInt(), height);
    }

    void failsWithoutView_data() {
        QTest::addColumn<QString>("appCode");  // "" for none
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("entryRuns");
        QTest::newRow("no app.so") << QString() << "close" << false;
        QTest::newRow("no entry routine") << QStringLiteral(PROBE_NO_ENTRY) << "close" << false;
        // A source file copied as app.so, so loading it fails.
        QTest::newRow("not a library") << QStringLiteral(VENKORA_TEST_DIR "/probe_app.cpp") << "close" << false;
        // The entry routine runs and writes its report, but returns no view.
        QTest::newRow("null view") << QStringLiteral(PROBE_APP) << "null" << true;
    }

    // Every case must end normally with exit code 1, quickly, with its reason on standard error,
    // and must never show a window.
    void failsWithoutView() {
        QFETCH(QString, appCode);
        QFETCH(QString, mode);
        QFETCH(bool, entryRuns);
        Layout layout;
        if (!appCode.isEmpty()) layout.installAppCode(layout.bin(), appCode);
        const Run run = layout.run({"a"}, mode);

        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        // One line of its own says why (Qt may write notes of its own around it).
        QVERIFY2(QRegularExpression("(^|\\n)Venkora: \\S").match(run.standardError).hasMatch(),
                 qPrintable(run.standardError));
        // Well under the 30-second wait in run, so a failure does not show up as a hang.
        QVERIFY2(run.elapsedMs < 10000, qPrintable(QString::number(run.elapsedMs)));
        QCOMPARE(run.reportWritten, entryRuns);
        QVERIFY(!run.report["shown"].toBool());
    }

    void ignoresDataInWorkingDirectory() {
        Layout layout;
        layout.installAppCode(layout.cwd(), QStringLiteral(PROBE_APP));

        // Only the working directory has data/: the program does not start.
        const Run alone = layout.run({});
        QCOMPARE(alone.exitCode, 1);
        QVERIFY(!alone.reportWritten);
        // The message names the expected path under bin, with native separators.
        QVERIFY2(alone.standardError.contains(QDir::toNativeSeparators(layout.bin() + "/data/app.so")),
                 qPrintable(alone.standardError));

        // Both have one: the program's own is the one that runs.
        layout.installAppCode(layout.bin(), QStringLiteral(PROBE_APP));
        const Run both = layout.run({});
        QCOMPARE(both.exitCode, 0);
        QCOMPARE(QFileInfo(both.report["library"].toString()).canonicalFilePath(),
                 QFileInfo(layout.bin() + "/data/app.so").canonicalFilePath());
        QCOMPARE(both.report["assetFolder"].toString(), QDir(layout.bin()).filePath("data/app_assets"));
    }
};

// The test only runs processes; the program gets its own offscreen display through
// QT_QPA_PLATFORM.
QTEST_GUILESS_MAIN(TestHostProgram)
#include "test_host_program.moc"
