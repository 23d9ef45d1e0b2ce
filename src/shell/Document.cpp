/*
 * Holds one document's state and drives its run. open() builds either a read-only report from a
 * ".out" file, or, from an ".in" file, a Computation with its summary and a notifier bound to
 * every registered view. compute() starts computeThread on a std::thread; it runs the engine and
 * posts workerEnded back to the GUI thread, which joins the thread and marks the document
 * Finished. Readers of the record lock recordMutex(), the computation's mutex when there is a run.
 * Files are written through writeFileAtomically, and the destructor runs stopRun() before members
 * are released.
 */
#include "shell/Document.hpp"

#include "core/AtomicFile.hpp"
#include "core/VelmoraError.hpp"
#include "output/ReportFileName.hpp"
#include "output/Report.hpp"
#include "output/ReportReader.hpp"
#include "output/RunLabel.hpp"
#include "run/Computation.hpp"
#include "run/RunFigures.hpp"
#include "simulation/SimulatedRun.hpp"
#include "shell/RunSettingsDialog.hpp"
#include "shell/QtViewNotifier.hpp"
#include "shell/UserMessages.hpp"
#include "text/InputReader.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace velmora::shell {

namespace {

const QString kInputSuffix = QStringLiteral(".in");
const QString kReportSuffix = QStringLiteral(".out");

// Trimmed so a trailing newline from the engine does not reach the message box.
QString engineMessage(const std::exception& e) {
    // The engine's text already names the file and line where it can.
    return QString::fromLocal8Bit(e.what()).trimmed();
}

} // namespace

Document::Document(QObject* parent) : QObject(parent) {}

Document::~Document() {
    stopRun();
    // computation_, then notifier_ (member order).
}

const RunRecord* Document::record() const {
    // The computation's record is preferred when both exist.
    if (computation_) return &computation_->record();
    return report_ ? &report_->record : nullptr;
}

// Kept in step with record(), so callers lock the same way whether the record comes from a run or
// a report.
std::mutex& Document::recordMutex() const { return computation_ ? computation_->mutex() : reportMutex_; }

void Document::newDocument(const QString& title) {
    title_ = title;
    state_ = State::Empty;
    // A non-null inputText_ is what makes isNewInput() true.
    inputText_ = inputTemplate();
}

QString Document::inputTemplate() {
    // The header lines name the field, the variables, the order and the
    // algebra; then the number of polynomials, their form and one per line.
    return QStringLiteral("COEFFRING Zp\n"
                          "CHAR 32003\n"
                          "NUMVAR 3\n"
                          "VARNAMES x y z\n"
                          "ORDER GLEX\n"
                          "RING COMMUTATIVE\n"
                          "NUMPOLYS 2\n"
                          "FORMAT SYMBOLIC\n"
                          "x^2*y - 3*z + 1\n"
                          "y*z^2 + 2*x\n");
}

void Document::setInputText(const QString& text) {
    // Equal text returns without a signal, which ends the echo between editor windows of the same
    // input.
    if (!isNewInput() || text == inputText_) return;
    inputText_ = text;
    emit inputTextChanged();
}

bool Document::saveInput(const QString& path, QWidget* messageParent) {
    if (!isNewInput()) return false;
    // Compared case-sensitively: "a.IN" is refused here with a message, where open() would refuse
    // it silently.
    if (!path.endsWith(kInputSuffix, Qt::CaseSensitive)) {
        UserMessages::warn(
            messageParent,
            QStringLiteral("An input file's name ends in \".in\": %1 is not one.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QByteArray bytes = inputText_.toUtf8();
    // writeFileAtomically returns 0 on success, otherwise an error number passed to strerror
    // below.
    const int error = writeFileAtomically(QFile::encodeName(path).toStdString(), [&bytes](std::FILE* f) {
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), f);
    });
    if (error != 0) {
        UserMessages::warn(messageParent, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)),
                           QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    // Opened like any file: a mistake in the text is reported with its line.
    if (!open(path, messageParent)) return false;
    // Nulling the text ends isNewInput(). The stateChanged emitted inside open() came while the
    // text was still set, so this second signal is the one that lets the windows drop their
    // editor.
    inputText_ = QString();
    emit stateChanged();
    return true;
}

bool Document::open(const QString& path, QWidget* messageParent) {
    openError_.clear();
    // Every message of a failed open is also kept, for whoever shows it again.
    const auto fail = [this, messageParent](const QString& text) {
        openError_ = text;
        UserMessages::warn(messageParent, text);
    };
    {
        // Scoped so the probe closes before the engine reads the file; it supplies Qt's error text
        // for an unreadable path.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("Cannot open %1.\n%2").arg(QDir::toNativeSeparators(path), probe.errorString()));
            return false;
        }
    }
    if (path.endsWith(kReportSuffix, Qt::CaseSensitive)) {
        try {
            // readReportFile throws on a malformed report; the reset below leaves no half-read
            // report behind.
            report_ = std::make_unique<ReadReport>(readReportFile(QFile::encodeName(path).toStdString()));
        } catch (const std::exception& e) {
            report_.reset();
            fail(engineMessage(e));
            return false;
        }
        path_ = path;
        title_ = QFileInfo(path).fileName();
        // A partial run must not pass for a finished one.
        if (!report_->partial.empty()) title_ += QStringLiteral(" (partial run)");
        // Clearing computeEnabled_ also makes settingsEnabled() false, so a report offers neither
        // Compute nor settings.
        computeEnabled_ = false;
        state_ = State::Finished;
        emit titleChanged();
        emit stateChanged();
        return true;
    }
    // Otherwise only input files: the ending is compared exactly (".IN" is refused), without a message.
    if (!path.endsWith(kInputSuffix, Qt::CaseSensitive)) return false;

    try {
        // The setup waits for Compute: on the run's thread, the window stays
        // responsive and Stop acts in it.
        computation_ = Computation::fromFile(QFile::encodeName(path).toStdString(), {}, {}, GBasis::SetUp::Later);
        summary_ = DocumentSummary::of(computation_->algebra(), computation_->inputPolynomials(), path);
        notifier_ = std::make_unique<QtViewNotifier>();
        // Views added before the open are bound here; addView() binds later ones.
        for (RunNoticeReceiver* v : views_) notifier_->bindView(v);
    } catch (const std::exception& e) {
        // All three are reset together so a failed open leaves the document without a run.
        computation_.reset();
        notifier_.reset();
        summary_.reset();
        fail(engineMessage(e));
        return false;
    }

    path_ = path;
    title_ = QFileInfo(path).fileName();
    state_ = State::Loaded;
    emit titleChanged();
    emit stateChanged();
    return true;
}

QString Document::title() const {
    if (!computation_) return title_;
    // runLabel adds to the file name the settings and options that differ from the defaults.
    return QString::fromStdString(runLabel(title_.toStdString(), computation_->settings(), computation_->options()));
}

QString Document::statusText() const {
    // Order of precedence: a partial report, then a stopped computation, then the hint for a run
    // whose computing rounds to zero.
    if (report_ && !report_->partial.empty())
        return QStringLiteral("Partial run: %1").arg(QString::fromStdString(report_->partial));
    if (computation_ && state_ == State::Finished) {
        const RunStop stop = computation_->stop();
        if (stop.stopped())
            return QStringLiteral("Partial run: stopped %1").arg(QString::fromStdString(stopText(stop)));
    }
    if (state_ == State::Finished) {
        const RunRecord* r = record();
        // recordMutex() always yields a mutex, so the lock is taken even when r is null.
        std::lock_guard lock(recordMutex());
        if (r != nullptr && computingRoundsToZero(*r))
            return QString::fromStdString(zeroComputingHint(HintPlace::Window));
    }
    return {};
}

QString Document::reportPath(const QString& inputPath, int slaves) {
    // reportFileName gives an empty name for a path not ending in ".in", which decodes to an empty
    // QString.
    return QFile::decodeName(reportFileName(QFile::encodeName(inputPath).toStdString(), slaves).c_str());
}

QString Document::reportPathFor(const QString& inputPath) const {
    if (!computation_) return {};
    return QFile::decodeName(
        reportFileName(QFile::encodeName(inputPath).toStdString(), computation_->settings(), computation_->options())
            .c_str());
}

bool Document::hasResults() const {
    if (!computation_) return false;
    // Locked because the worker writes the record while the run goes on.
    std::lock_guard lock(computation_->mutex());
    return computation_->record().started();
}

bool Document::unsavedResults() const { return hasResults() && !savedWhole_; }

Document::Progress Document::progress() const {
    Progress p;
    if (!computation_) return p;
    {
        std::lock_guard lock(computation_->mutex());
        p.pairsDone = computation_->record().spairsReduced();
    }
    p.pairsQueued = computation_->gbasis().queueCount();
    // Elapsed time is frozen by workerEnded, read live from clock_ during the run, and 0 before
    // Compute. A run that ended after 1500 ms keeps showing 1500.
    p.elapsedMs = elapsedAtEnd_ >= 0 ? elapsedAtEnd_ : clock_.isValid() ? clock_.elapsed() : 0;
    return p;
}

bool Document::save(const QString& path) {
    if (!computation_) return false;
    const QString out = reportPathFor(path);
    if (out.isEmpty()) return false;
    // Read before writing: a report begun while the run goes on holds part of it only.
    const bool whole = computation_->finished();
    // Whole or not at all: a failed write leaves an earlier report as it was.
    const Computation& run = *computation_;
    // symbolicForm is atomic; its current value picks symbolic or dense text for the polynomials.
    const TextForm form = symbolicForm.load() ? TextForm::Symbolic : TextForm::Dense;
    const bool written = writeFileAtomically(QFile::encodeName(out).toStdString(),
                                             [&run, form](std::FILE* file) { writeReport(file, run, form); }) == 0;
    // lastReport_ and savedWhole_ change only when the write succeeded.
    if (written) {
        lastReport_ = out;
        savedWhole_ = whole;
    }
    // A new name makes the document take that path and retitles its windows through titleChanged.
    if (path != path_) {
        path_ = path;
        title_ = QFileInfo(path).fileName();
        emit titleChanged();
    }
    return written;
}

void Document::compute() {
    if (!computation_ || !computeEnabled_) return;
    // Never set back to true, so Compute runs at most once per document.
    computeEnabled_ = false;
    state_ = State::Computing;
    clock_.start();
    // Joined in workerEnded() when the run ends, or in stopRun() on close.
    worker_ = std::thread(&Document::computeThread, this);
    emit stateChanged();
}

void Document::stop() {
    // stopping_ keeps a second Stop from asking again; workerEnded() clears it.
    if (state_ != State::Computing || stopping_) return;
    stopping_ = true;
    computation_->requestStop();
    // Lets the views show that a stop is pending.
    emit stateChanged();
}

void Document::computeThread() {
    QString failure;
    try {
        // The driver lives on the worker's stack for the whole run.
        SimulatedRun driver;
        computation_->run(driver, notifier_.get());
    } catch (const std::exception& e) {
        // The run has sent its final notice and keeps what it recorded.
        failure = engineMessage(e);
    }
    // Dropped with this object if the document is closed first.
    QMetaObject::invokeMethod(
        this, [this, failure] { workerEnded(failure); }, Qt::QueuedConnection);
}

void Document::workerEnded(const QString& failure) {
    // The worker's last step was posting this call, so the join does not wait long.
    if (worker_.joinable()) worker_.join();
    elapsedAtEnd_ = clock_.isValid() ? clock_.elapsed() : 0;
    stopping_ = false;
    state_ = State::Finished;
    emit stateChanged();
    // Shown after the state is Finished, so the views already show the ended run under the
    // message.
    if (!failure.isEmpty()) UserMessages::warn(QApplication::activeWindow(), failure);
}

bool Document::editSettings(QWidget* parent) {
    if (!settingsEnabled()) return false;
    RunSettingsDialog dialog(computation_->settings(), computation_->options(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The current settings are passed in as the base for what the dialog returns.
    computation_->setSettings(dialog.settings(computation_->settings()));
    computation_->setOptions(dialog.engineOptions());
    emit titleChanged(); // the title names the settings
    emit stateChanged(); // the views show the settings until Compute
    return true;
}

void Document::copySettings(const Document& other) {
    // Only a document with a run has settings to give; applySettings() ignores the call once
    // Compute was chosen.
    if (other.computation_) applySettings(other.computation_->settings(), other.computation_->options());
}

void Document::applySettings(const RunSettings& settings, const EngineOptions& options) {
    if (!settingsEnabled()) return;
    computation_->setSettings(settings);
    computation_->setOptions(options);
    emit titleChanged();
    emit stateChanged();
}

void Document::addView(RunNoticeReceiver* view) {
    views_.push_back(view);
    // Bound only when a run exists; open() binds the views added before it.
    if (notifier_) notifier_->bindView(view);
}

void Document::removeView(RunNoticeReceiver* view) {
    const auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    if (notifier_) notifier_->unbindView(view);
    // Emitted only when the last view goes; a view that was never added returns above without it.
    if (views_.empty()) emit allViewsClosed(this);
}

int Document::viewIndex(const RunNoticeReceiver* view) const {
    const auto it = std::find(views_.begin(), views_.end(), view);
    return it == views_.end() ? -1 : static_cast<int>(it - views_.begin());
}

void Document::stopRun() {
    // The order matters: a stop is requested first, then the worker is released from any notice it
    // waits on, then it is joined. Done in this order, the join is not left waiting on a notice.
    if (computation_) computation_->requestStop();
    if (notifier_) notifier_->cancel();
    if (worker_.joinable()) worker_.join();
}

} // namespace velmora::shell
