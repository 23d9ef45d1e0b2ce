#include "shell/Document.hpp"

#include "core/AtomicFile.hpp"
#include "core/VelmoraError.hpp"
#include "groebner/GBasis.hpp"
#include "shell/SlavesDialog.hpp"
#include "shell/QtViewNotifier.hpp"
#include "shell/UserMessages.hpp"
#include "text/InputReader.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace velmora::shell {

namespace {

const QString kInputSuffix = QStringLiteral(".in");

QString engineMessage(const std::exception& e) {
    // The engine's text already names the file and line where it can.
    return QString::fromLocal8Bit(e.what()).trimmed();
}

} // namespace

Document::Document(QObject* parent) : QObject(parent) {}

Document::~Document() {
    stopRun();
    // run_, notifier_ and algebra_ go in that order (member order).
}

void Document::newDocument(const QString& title) {
    title_ = title;
    state_ = State::Empty;
}

bool Document::open(const QString& path, QWidget* messageParent) {
    {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            UserMessages::warn(messageParent,
                               QStringLiteral("Cannot open %1.\n%2").arg(QDir::toNativeSeparators(path), probe.errorString()));
            return false;
        }
    }
    // Only input files: the ending is compared exactly (".IN" is refused), without a message.
    if (!path.endsWith(kInputSuffix, Qt::CaseSensitive)) return false;

    try {
        InputFile input = readInputFile(QFile::encodeName(path).toStdString());
        algebra_ = std::move(input.algebra);
        // The run drops zero polynomials when it forms its basis.
        BasisList list(algebra_.get());
        list.adopt(input.polys);
        notifier_ = std::make_unique<QtViewNotifier>();
        for (RunNoticeReceiver* v : views_) notifier_->bindView(v);
        run_ = std::make_unique<GBasis>(list, notifier_.get());
        run_->numSlaves = kDefaultSlaves;
    } catch (const std::exception& e) {
        run_.reset();
        notifier_.reset();
        algebra_.reset();
        UserMessages::warn(messageParent, engineMessage(e));
        return false;
    }

    path_ = path;
    title_ = QFileInfo(path).fileName();
    state_ = State::Loaded;
    emit titleChanged();
    emit stateChanged();
    return true;
}

QString Document::reportPath(const QString& inputPath, int slaves) {
    return QFile::decodeName(reportFileName(QFile::encodeName(inputPath).toStdString(), slaves).c_str());
}

bool Document::save(const QString& path) {
    if (!run_) return false;
    const QString out = reportPath(path, run_->numSlaves.load());
    if (out.isEmpty()) return false;
    // Whole or not at all: a failed write leaves an earlier report as it was.
    const GBasis& run = *run_;
    const bool written = writeFileAtomically(QFile::encodeName(out).toStdString(),
                                             [&run](std::FILE* file) { run.writeReport(file); }) == 0;
    if (path != path_) {
        path_ = path;
        title_ = QFileInfo(path).fileName();
        emit titleChanged();
    }
    return written;
}

void Document::onCompute() {
    if (!run_ || !computeEnabled_) return;
    computeEnabled_ = false;
    state_ = State::Computing;
    worker_ = std::thread(&Document::computeThread, this);
    emit stateChanged();
}

void Document::computeThread() {
    QString failure;
    try {
        run_->simulate();
    } catch (const std::exception& e) {
        // The run has sent its final notice and keeps what it recorded.
        failure = engineMessage(e);
    }
    // Dropped with this object if the document is closed first.
    QMetaObject::invokeMethod(this, [this, failure] { workerEnded(failure); }, Qt::QueuedConnection);
}

void Document::workerEnded(const QString& failure) {
    if (worker_.joinable()) worker_.join();
    state_ = State::Finished;
    emit stateChanged();
    if (!failure.isEmpty()) UserMessages::warn(QApplication::activeWindow(), failure);
}

void Document::onSlaves(QWidget* parent) {
    if (!slavesEnabled()) return;
    SlavesDialog dialog(run_->numSlaves.load(), run_->secondsPerByte.load(), parent);
    if (dialog.exec() != QDialog::Accepted) return;
    run_->numSlaves = dialog.numSlaves();
    run_->secondsPerByte = dialog.secondsPerByte();
}

void Document::addView(RunNoticeReceiver* view) {
    views_.push_back(view);
    if (notifier_) notifier_->bindView(view);
}

void Document::removeView(RunNoticeReceiver* view) {
    const auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end()) return;
    views_.erase(it);
    if (notifier_) notifier_->unbindView(view);
    if (views_.empty()) emit allViewsClosed(this);
}

int Document::viewIndex(const RunNoticeReceiver* view) const {
    const auto it = std::find(views_.begin(), views_.end(), view);
    return it == views_.end() ? -1 : static_cast<int>(it - views_.begin());
}

void Document::stopRun() {
    if (run_) run_->requestStop();
    if (notifier_) notifier_->cancel();
    if (worker_.joinable()) worker_.join();
}

} // namespace velmora::shell
