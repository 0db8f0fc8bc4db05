/*
 * Turns errors and fatal signals into small JSON files in one directory and posts them to the DSN
 * on request. An ordinary error goes through report, which writes a new file or counts a repeat in
 * m_seen for flush to write later. Fatal signals take a separate path: init builds the file name
 * and most of the text in static buffers, and the handler only writes them out, so without init no
 * fatal report is made. Pruning and sending work on the directory itself, so they also cover files
 * left by earlier runs.
 */
#include "core/utils/crash_reporter.h"

#include "core/json/json.h"
#include "core/network/errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <qcoro/qcoronetworkreply.h>
#include <unistd.h>

namespace {
// Built before any crash so the signal handler only calls write(2).
char g_fatalPath[4096];
// Not NUL-terminated: g_fatalTailLen alone says how much of it the handler writes.
char g_fatalTail[2048];
size_t g_fatalTailLen = 0;
bool g_fatalReady = false;
constexpr int kFatalSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };

// write(2) may take only part of the data, so it goes on from where the last call stopped. An
// error ends the attempt and leaves the report cut short.
void writeAll(int fd, const char *data, size_t len)
{
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n <= 0)
            return;
        data += n;
        len -= size_t(n);
    }
}

// Runs in a process whose heap or locks may be broken, hence static buffers and plain system calls
// only. Until prepareFatalReport has filled the buffers it writes nothing and just passes the
// signal on. The raised signal stays blocked until this handler returns, and then takes the
// default action.
extern "C" void fatalSignalHandler(int sig)
{
    if (g_fatalReady) {
        const int fd = ::open(g_fatalPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            static const char head[] = "{\"level\":\"fatal\",\"exception\":{\"type\":\"signal\",\"value\":\"";
            writeAll(fd, head, sizeof head - 1);
            // Digits are filled in from the right end, as the last one is known first: signal 11
            // puts '1' at index 11 and '1' at index 10, n is 2, and the write starts at digits +
            // 10.
            char digits[12];
            int n = 0;
            unsigned v = unsigned(sig);
            do {
                digits[sizeof digits - 1 - n++] = char('0' + v % 10);
                v /= 10;
            } while (v && n < int(sizeof digits));
            writeAll(fd, digits + sizeof digits - n, size_t(n));
            writeAll(fd, g_fatalTail, g_fatalTailLen);
            ::close(fd);
        }
    }
    // SA_RESETHAND restored the default action: let the signal end the process.
    ::raise(sig);
}

// A relative XDG_STATE_HOME is ignored like an unset one, so reports never depend on the working
// directory.
QString stateDir()
{
    const QByteArray xdg = qgetenv("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString release()
{
    return QStringLiteral("orlavo@") + QStringLiteral(ORLAVO_VERSION);
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Owner-only from the first byte (a report may name the machine and the
// user's paths), and never half-written: a temporary file renamed over it.
bool writeFilePrivately(const QString &file, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(file);
    const QByteArray temp = path + ".tmp";
    ::unlink(temp.constData());
    // O_EXCL makes sure the 0600 mode applies to a file created here, which is why a leftover
    // temporary file is unlinked first.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= size_t(n);
        }
    }
    // close comes first in the expression so that it runs even after a failed write; its own error
    // also counts as a failure and keeps the old file in place.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.constData(), path.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}
} // namespace

CrashReporter::CrashReporter(QObject *parent)
    : QObject(parent)
{
}

// Last chance to write counted repeats; m_seen and the timer still exist while this body runs.
CrashReporter::~CrashReporter()
{
    flush();
}

CrashReporter &CrashReporter::instance()
{
    static CrashReporter self;
    return self;
}

QString CrashReporter::defaultReportDir()
{
    return stateDir() + QStringLiteral("/orlavo/crash-reports");
}

bool CrashReporter::init(const CrashReporterOptions &options)
{
    // Repeats counted so far belong to the old directory, so they are written before the options
    // change. Clearing m_seen then makes the next error of a known kind start a new file in the
    // new directory.
    flush();
    m_seen.clear();
    m_options = options;
    if (m_options.reportDir.isEmpty())
        m_options.reportDir = defaultReportDir();
    const QUrl dsn(m_options.dsn, QUrl::StrictMode);
    if (!m_options.dsn.isEmpty()
        && (!dsn.isValid()
            || (dsn.scheme() != QLatin1String("http") && dsn.scheme() != QLatin1String("https"))
            || dsn.host().isEmpty())) {
        qWarning("crash reporter: the DSN is not an http(s) address; reports stay on disk");
        m_options.dsn.clear();
    }
    if (!QDir().mkpath(m_options.reportDir)) {
        qWarning("crash reporter: cannot create %s", qPrintable(m_options.reportDir));
        return false;
    }
    QFile::setPermissions(m_options.reportDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prune(); // reports left by older builds, which kept every one
    prepareFatalReport();
    // Without an application object there is no quit signal to connect to, and the destructor's
    // flush has to do. The unique connection keeps a second init from flushing twice at exit.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CrashReporter::flush, Qt::UniqueConnection);
    return true;
}

// Does ahead of time whatever needs allocation or Qt. No file appears here: the handler creates it
// if a signal comes. Time and process id in the name keep runs from overwriting each other's
// report.
void CrashReporter::prepareFatalReport()
{
    const QString file = QStringLiteral("%1/fatal-%2-%3.json")
                             .arg(m_options.reportDir)
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid());
    QJsonObject tail { { QStringLiteral("release"), release() },
        { QStringLiteral("platform"), QStringLiteral("native") },
        { QStringLiteral("os"), QSysInfo::prettyProductName() },
        { QStringLiteral("started"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate) } };
    if (m_options.sendDefaultPii) {
        tail.insert(QStringLiteral("server_name"), QHostInfo::localHostName());
        tail.insert(QStringLiteral("executable"), QCoreApplication::applicationFilePath());
    }
    // `tail` goes after the signal number: close the value and the exception
    // object, then splice the remaining fields in.
    QByteArray body = QJsonDocument(tail).toJson(QJsonDocument::Compact);
    // mid(1) drops the tail's own opening brace. With signal 11 the handler's pieces join up as
    // {"level":"fatal","exception":{"type":"signal","value":"11"},"os":... and the tail's last
    // brace closes the whole.
    body = QByteArrayLiteral("\"},") + body.mid(1);
    const QByteArray path = QFile::encodeName(file);
    // A path or tail that does not fit turns the fatal report off instead of being cut, since a
    // cut tail would be broken JSON. The path also needs room for its NUL, hence >=.
    if (path.size() >= qsizetype(sizeof g_fatalPath) || body.size() >= qsizetype(sizeof g_fatalTail)) {
        g_fatalReady = false;
        return;
    }
    g_fatalReady = false;
    std::memcpy(g_fatalPath, path.constData(), size_t(path.size()) + 1);
    std::memcpy(g_fatalTail, body.constData(), size_t(body.size()));
    g_fatalTailLen = size_t(body.size());
    g_fatalReady = true;
}

void CrashReporter::installFatalHandlers()
{
    // An alternate stack so a stack overflow can still be reported.
    static char altStack[64 * 1024];
    stack_t ss {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa { };
    sa.sa_handler = fatalSignalHandler;
    sigemptyset(&sa.sa_mask);
    // SA_ONSTACK is what makes the handler use the alternate stack; SA_RESETHAND keeps a second
    // fault inside the handler from entering it again.
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int sig : kFatalSignals)
        sigaction(sig, &sa, nullptr);
}

// _Exit runs no destructors and sends no quit signal, so the repeats must be flushed by hand. It
// also raises no SIGABRT, so the fatal handler does not add a second report. Terminate without an
// exception is reported as "no active exception".
void CrashReporter::installTerminateHandler()
{
    std::set_terminate([] {
        CrashReporter::instance().reportException(std::current_exception(), QStringLiteral("terminate"));
        CrashReporter::instance().flush();
        std::_Exit(EXIT_FAILURE);
    });
}

QString CrashReporter::report(
    const QString &type, const QString &message, const QString &where, const QString &level)
{
    // Same kind from the same place; without a place the text stands for it.
    const QString key
        = level + QLatin1Char('\n') + type + QLatin1Char('\n') + (where.isEmpty() ? message : where);
    // With a place given, the message is not part of the key: two different messages of one type
    // and level from the same place share a file, which keeps the first message.
    const auto seen = m_seen.find(key);
    if (seen != m_seen.end()) {
        if (seen->unwritten++ == 0)
            seen->firstUnwritten = nowText();
        seen->lastSeen = nowText();
        if (!m_flushTimer) {
            m_flushTimer = new QTimer(this);
            m_flushTimer->setSingleShot(true);
            m_flushTimer->setInterval(kRepeatFlushMs);
            connect(m_flushTimer, &QTimer::timeout, this, &CrashReporter::flush);
        }
        // A running timer is not restarted, so a steady stream of repeats cannot keep putting the
        // flush off.
        if (!m_flushTimer->isActive())
            m_flushTimer->start();
        return seen->file;
    }

    const QString now = nowText();
    QJsonObject event { { QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::WithoutBraces) },
        { QStringLiteral("timestamp"), now }, { QStringLiteral("level"), level },
        { QStringLiteral("exception"),
            QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("value"), message } } },
        { QStringLiteral("release"), release() }, { QStringLiteral("platform"), QStringLiteral("native") },
        { QStringLiteral("os"), QSysInfo::prettyProductName() }, { QStringLiteral("count"), 1 },
        { QStringLiteral("last_seen"), now } };
    if (!where.isEmpty())
        event.insert(QStringLiteral("context"), where);
    if (m_options.sendDefaultPii) {
        event.insert(QStringLiteral("server_name"), QHostInfo::localHostName());
        event.insert(QStringLiteral("executable"), QCoreApplication::applicationFilePath());
    }
    qWarning("crash reporter: %s: %s%s%s", qPrintable(type), qPrintable(message),
        where.isEmpty() ? "" : " in ", qPrintable(where));
    const QString file = writeReport(QJsonDocument(event).toJson(QJsonDocument::Compact));
    // Only a written report is remembered. After a failure the next error of this kind is tried as
    // a new report, not counted against a file that does not exist.
    if (!file.isEmpty()) {
        m_seen.insert(key, Seen { file, event, 0, {}, now });
        prune();
    }
    return file;
}

// Rewrites the file of each kind that has uncounted repeats. After one report and three repeats
// the count becomes 1 + 3 = 4; if the file is gone by then, a new one starts at 3, dated from the
// first of those repeats. Entries change only after a successful write, so a failed one loses no
// count.
void CrashReporter::flush()
{
    if (m_flushTimer)
        m_flushTimer->stop();
    for (Seen &seen : m_seen) {
        if (seen.unwritten == 0)
            continue;
        QJsonObject event = seen.event;
        QString file = seen.file;
        const bool replaced = !QFile::exists(file);
        if (replaced) {
            // Sent or pruned since: the later ones become a report of their own.
            event.insert(QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            event.insert(QStringLiteral("timestamp"), seen.firstUnwritten);
            event.insert(QStringLiteral("count"), seen.unwritten);
            file = newReportFile();
        } else {
            event.insert(
                QStringLiteral("count"), event.value(QStringLiteral("count")).toInt() + seen.unwritten);
        }
        event.insert(QStringLiteral("last_seen"), seen.lastSeen);
        if (writeReport(QJsonDocument(event).toJson(QJsonDocument::Compact), file).isEmpty())
            continue; // counted again at the next flush
        seen.file = file;
        seen.event = event;
        seen.unwritten = 0;
        if (replaced)
            prune();
    }
}

QString CrashReporter::reportException(std::exception_ptr error, const QString &where)
{
    if (!error)
        return report(QStringLiteral("unknown"), QStringLiteral("no active exception"), where);
    // Rethrowing is the way to get at the type behind an exception_ptr. The first matching clause
    // wins, so the specific types must stay above std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const FormatError &e) {
        return report(QStringLiteral("FormatError"), QString::fromUtf8(e.what()), where);
    } catch (const TimeoutError &e) {
        return report(QStringLiteral("TimeoutError"), QString::fromUtf8(e.what()), where);
    } catch (const HttpClientError &e) {
        return report(QStringLiteral("HttpClientError"), QString::fromUtf8(e.what()), where);
    } catch (const std::exception &e) {
        return report(QStringLiteral("std::exception"), QString::fromUtf8(e.what()), where);
    } catch (...) {
        return report(QStringLiteral("unknown"), QStringLiteral("non-standard exception"), where);
    }
}

QString CrashReporter::newReportFile() const
{
    return QStringLiteral("%1/%2-%3.json")
        .arg(m_options.reportDir)
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(QUuid::createUuid().toString(QUuid::Id128));
}

// An empty target means a new file; flush passes the existing name to replace it. With no
// directory set yet, init runs first with the current options, which picks the default one.
QString CrashReporter::writeReport(const QByteArray &json, const QString &target)
{
    if (m_options.reportDir.isEmpty() && !init(m_options))
        return {};
    const QString file = target.isEmpty() ? newReportFile() : target;
    if (!writeFilePrivately(file, json)) {
        qWarning("crash reporter: cannot write %s", qPrintable(file));
        return {};
    }
    return file;
}

void CrashReporter::prune()
{
    if (m_options.reportDir.isEmpty())
        return;
    // QDir::Time lists the newest first, so with 103 files those at index 100 to 102 are removed.
    // Fatal reports match the pattern and count too.
    const QFileInfoList files
        = QDir(m_options.reportDir).entryInfoList({ QStringLiteral("*.json") }, QDir::Files, QDir::Time);
    for (qsizetype i = kMaxKeptReports; i < files.size(); ++i)
        QFile::remove(files.at(i).filePath());
}

QStringList CrashReporter::pendingReports() const
{
    if (m_options.reportDir.isEmpty())
        return {};
    const QDir dir(m_options.reportDir);
    QStringList out;
    // Names from newReportFile begin with the time in milliseconds, so sorting them by name sorts
    // them by age.
    for (const QString &name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QCoro::Task<int> CrashReporter::sendPending()
{
    if (m_options.dsn.isEmpty() || m_options.reportDir.isEmpty())
        co_return 0;
    QPointer<CrashReporter> self(this);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    int sent = 0;
    // Newest first; the rest wait for later starts (or are pruned).
    QStringList files;
    for (const QFileInfo &info :
        QDir(m_options.reportDir).entryInfoList({ QStringLiteral("*.json") }, QDir::Files, QDir::Time)) {
        if (files.size() == kMaxSentPerStart)
            break;
        files << info.filePath();
    }
    for (const QString &file : files) {
        if (!self)
            co_return sent;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray body = in.readAll();
        in.close();
        QNetworkRequest request { QUrl(m_options.dsn) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = m_network->post(request, body);
        // Waiting here makes the posts go one at a time, each with its own time limit.
        const bool finished
            = co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(m_options.sendTimeoutMs));
        if (!finished)
            reply->abort();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        if (!self)
            co_return sent;
        // Any other HTTP answer leaves the file for a later start and goes on to the next one:
        // answers 200, 500, 200 give 2 sent and one kept. No answer at all ends the loop, so a
        // dead address costs one time-out of 15 s by default, not twenty.
        if (finished && status >= 200 && status < 300) {
            QFile::remove(file);
            ++sent;
        } else if (!finished || status == 0) {
            break; // the ingest is unreachable: try the rest next time
        }
    }
    co_return sent;
}

// The parameters are taken by value so that the coroutine keeps them alive while it is suspended.
// `finally` runs after the report and outside the try block, so what it throws is not reported
// here but reaches the awaiting caller.
QCoro::Task<bool> runReported(QCoro::Task<> task, std::function<void()> finally, QString where)
{
    bool ok = true;
    try {
        co_await task;
    } catch (...) {
        ok = false;
        CrashReporter::instance().reportException(std::current_exception(), where);
    }
    if (finally)
        finally();
    co_return ok;
}
