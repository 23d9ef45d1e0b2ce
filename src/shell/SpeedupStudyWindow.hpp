// SpeedupStudyWindow: a slave-count study of one input file. The user picks
// the slave counts; the runs go one after another on a worker thread of the
// window's own (with the settings and options of the document it was opened
// from), the progress bar and the table grow with each finished run and the
// plot is redrawn at once. The plot can be saved as PNG or SVG and the table
// as CSV (the batch tool's sweep columns). With "Save each run's report"
// ticked, every run's report is written beside the input under the name
// Compute would give it, as the batch tool's sweep does.
#pragma once

#include "groebner/EngineOptions.hpp"
#include "output/SummaryTable.hpp"
#include "run/RunSettings.hpp"

#include <QDialog>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace velmora {
class Computation;
}

namespace velmora::shell {

class SpeedupPlotView;

class SpeedupStudyWindow : public QDialog {
    Q_OBJECT

public:
    SpeedupStudyWindow(const QString& inputPath, const RunSettings& settings, const EngineOptions& options,
                       QWidget* parent = nullptr);
    // Stops a study under way and waits for its worker.
    ~SpeedupStudyWindow() override;

    // Reads the counts ("1,2,4,8": 1 to 100 each) and the input file and
    // starts the runs; false, after a message box, when either is wrong or a
    // study is under way. When reports are to be saved and some of them are
    // there already, asks once whether to replace them; No starts nothing.
    bool start();
    // Asks the study to stop after the pair being reduced; the runs finished
    // so far stay in the table and the plot.
    void stop();
    bool running() const { return running_; }

    const std::vector<SummaryRow>& rows() const { return rows_; }
    bool savePlot(const QString& path);
    bool saveTable(const QString& path);

    QLineEdit* countsEdit() const { return counts_; }
    QCheckBox* saveReportsBox() const { return saveReports_; }
    // Where the study saves the report of its run with `slaves` slaves;
    // empty when the input's name does not end in ".in".
    QString reportPath(int slaves) const;
    QPushButton* startButton() const { return startButton_; }
    QProgressBar* progress() const { return progress_; }
    QTableWidget* table() const { return table_; }
    SpeedupPlotView* plot() const { return plot_; }
    QLabel* status() const { return status_; }

    // "1,2,4" into counts from 1 to 100; false for anything else.
    static bool parseCounts(const QString& text, std::vector<int>& counts);

signals:
    // The study has ended: every count computed, stopped, or failed.
    void studyEnded();
    // A run with `slaves` slaves is about to begin. Emitted on the study's
    // worker thread: a direct connection that calls stop() stops this run
    // before its first pair.
    void runStarting(int slaves);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Input;
    // reports: where each count's report goes; empty, none is saved.
    void work(std::vector<int> counts, std::vector<std::string> reports);
    // GUI thread.
    void runStarted(int slaves, int index, int total);
    void runFinished(const SummaryRow& row);
    void ended(const QString& failure);
    void joinWorker();
    void fitTable();
    void onSavePlot();
    void onSaveTable();

    QString path_;
    RunSettings settings_;
    EngineOptions options_;
    QLineEdit* counts_;
    QCheckBox* saveReports_;
    QPushButton* startButton_;
    QPushButton* stopButton_;
    QPushButton* savePlotButton_;
    QPushButton* saveTableButton_;
    QProgressBar* progress_;
    QLabel* status_;
    QTableWidget* table_;
    SpeedupPlotView* plot_;
    QSplitter* split_ = nullptr;

    std::vector<SummaryRow> rows_;
    std::unique_ptr<Input> input_;
    std::thread worker_;
    bool running_ = false;
    bool savingReports_ = false;
    std::atomic<bool> stopRequested_{false};
    std::mutex currentMutex_;
    Computation* current_ = nullptr; // the run under way, under currentMutex_
};

} // namespace velmora::shell
