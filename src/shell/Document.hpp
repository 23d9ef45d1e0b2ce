// Document: one opened input file and everything made from it — its
// computation (algebra, basis, run record, settings), and the notifier
// through which the run reaches the first view. Opens ".in" files, computes
// on a worker thread of its own, changes the settings and saves the report
// next to the input file. Also opens a saved report (".out") of a simulated
// or a real run, read-only: its record is shown, nothing is computed or
// saved. Lives on the GUI thread.
//
// File New makes a new input to edit: a small input file from a template,
// kept as text until Save As writes it under a name ending in ".in" and
// opens it like any file.
//
// States: Empty (File New: no run), Loaded (opened, not computed), Computing
// (the worker runs), Finished (the worker has ended, by itself or stopped).
// Compute is offered exactly while computeEnabled() holds; it is never
// offered again.
#pragma once

#include "shell/DocumentSummary.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QWidget;

namespace velmora {
class Computation;
struct EngineOptions;
struct RunSettings;
class RunRecord;
struct ReadReport;
} // namespace velmora

namespace velmora::shell {

class QtViewNotifier;
class RunNoticeReceiver;

class Document : public QObject {
    Q_OBJECT

public:
    enum class State { Empty, Loaded, Computing, Finished };
    explicit Document(QObject* parent = nullptr);
    // Stops a run under way and waits for its worker, then releases the
    // computation and the notifier.
    ~Document() override;

    // File New: an empty document with the given title, no run, holding a
    // new input made from inputTemplate().
    void newDocument(const QString& title);
    // The text of a new input (File New) until it is saved and opened; null
    // for any other document.
    const QString& inputText() const { return inputText_; }
    // A new input whose text has not been written to a file yet.
    bool isNewInput() const { return !inputText_.isNull(); }
    // Changes the new input's text (emits inputTextChanged when it differs).
    void setInputText(const QString& text);
    // The new input's text differs from the template.
    bool inputModified() const { return isNewInput() && inputText_ != inputTemplate(); }
    // Writes the new input to `path` (whole or not at all) and opens it:
    // the document becomes Loaded, titled and computed like any opened file.
    // False after a message when the name does not end in ".in", the file
    // cannot be written or its text is not a valid input (the message names
    // the line); the text then stays to be edited.
    bool saveInput(const QString& path, QWidget* messageParent);
    // What File New starts from: a small input in the symbolic form.
    static QString inputTemplate();
    // Opens an input file (assumes a fresh document). An unreadable file or a
    // failure of the engine while reading shows a message box over
    // `messageParent`; a name not ending in ".in" or ".out" fails silently.
    // On success the document is Loaded with 10 slaves and titled after the
    // file. A report (".out") is read whole, or refused with a message
    // naming its first malformed line; it opens Finished, without Compute.
    bool open(const QString& path, QWidget* messageParent);
    // The message of the last open that failed with one; empty otherwise.
    const QString& openError() const { return openError_; }
    // Writes the report beside `path` under the name reportPathFor(path)
    // gives. Fails, writing nothing, when path does not end in ".in", when
    // there is no run, or when the report cannot be created. On success
    // `path` becomes the document's path (Save As).
    bool save(const QString& path);
    // Starts the worker (once); nothing when there is no run or it was chosen before.
    void compute();
    // Stop: the run under way ends after the pair being reduced and keeps
    // everything it recorded; its report then says that it is partial.
    // Returns at once; the state becomes Finished (stateChanged) when the
    // worker has ended. Nothing without a run under way.
    void stop();
    // Stop was asked for and the worker has not ended yet.
    bool stopping() const { return stopping_; }
    // Whether the run has produced something to save: it has started.
    bool hasResults() const;
    // Whether the run has results that no report holds whole: never saved,
    // or saved before the run ended.
    bool unsavedResults() const;
    // How far the run under way (or ended) has got.
    struct Progress {
        int pairsDone = 0;
        int pairsQueued = 0;
        qint64 elapsedMs = 0; // processor-independent: time since Compute
    };
    Progress progress() const;
    // The settings dialog; writes the values back on OK. Only while
    // settingsEnabled(). True when the dialog ended with OK.
    bool editSettings(QWidget* parent);
    // Takes the settings of another document before Compute (Compute again
    // starts from the settings of the run it is compared with).
    void copySettings(const Document& other);
    // Takes these settings and options before Compute (only while
    // settingsEnabled()); the engine is rebuilt only when the options differ.
    void applySettings(const RunSettings& settings, const EngineOptions& options);

    bool computeEnabled() const { return computeEnabled_; }
    // The settings may change only before Compute, and only with a run.
    bool settingsEnabled() const { return computation_ != nullptr && computeEnabled_; }
    State state() const { return state_; }
    Computation* computation() const { return computation_.get(); }
    // The report read by open(), or null.
    const ReadReport* report() const { return report_.get(); }
    // The run record shown: the computation's, or the report's; null with neither.
    const RunRecord* record() const;
    // The lock that guards record() (the computation's mutex for a run).
    std::mutex& recordMutex() const;
    // The file's name; for a run whose settings are not the defaults, then
    // the label of those settings ("katsura7.in · 4 slaves · µs · counted").
    QString title() const;
    // What the status bar says about the document when nothing else is
    // shown: that its run is partial and why; empty when there is nothing
    // to say.
    QString statusText() const;
    // The input file; empty for File New.
    const QString& path() const { return path_; }
    // What an opened file holds (none for File New); shown until the run starts.
    const std::optional<DocumentSummary>& summary() const { return summary_; }
    // The report's name for `inputPath` at the default settings but the
    // number of slaves, or an empty string if it does not end in ".in".
    static QString reportPath(const QString& inputPath, int slaves);
    // The report's name for `inputPath` with this run's settings and options
    // (those that differ from the defaults are named); empty as above, and
    // without a run.
    QString reportPathFor(const QString& inputPath) const;
    // The report this document wrote last; empty before its first save.
    const QString& lastReport() const { return lastReport_; }

    // Views. The first view ever added receives the run's notices until it is
    // removed; removing the last view emits allViewsClosed.
    void addView(RunNoticeReceiver* view);
    void removeView(RunNoticeReceiver* view);
    int viewCount() const { return static_cast<int>(views_.size()); }
    // Position of a view among the document's views (for titles "name:2"), -1 if absent.
    int viewIndex(const RunNoticeReceiver* view) const;

    // Asks a run under way to stop, releases its worker from any notice and
    // waits for it. Afterwards nothing is notified any more.
    void stopRun();

signals:
    void stateChanged();
    void titleChanged();
    void inputTextChanged();
    void allViewsClosed(velmora::shell::Document* doc);

private:
    // Worker thread.
    void computeThread();
    // GUI thread, after the worker has ended.
    void workerEnded(const QString& failure);

    // Destroyed in reverse order: the computation, then the notifier.
    std::unique_ptr<QtViewNotifier> notifier_;
    std::unique_ptr<Computation> computation_;
    std::unique_ptr<ReadReport> report_;
    mutable std::mutex reportMutex_;
    bool computeEnabled_ = true;
    bool stopping_ = false;
    // The last save was made after the run had ended.
    bool savedWhole_ = false;
    QString lastReport_;
    QElapsedTimer clock_;
    qint64 elapsedAtEnd_ = -1;
    State state_ = State::Empty;
    QString title_;
    QString path_;
    QString inputText_;
    QString openError_;
    std::optional<DocumentSummary> summary_;
    std::vector<RunNoticeReceiver*> views_;
    std::thread worker_;
};

} // namespace velmora::shell
