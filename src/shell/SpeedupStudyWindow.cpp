/*
 * A non-modal dialog runs one input file at several slave counts on a worker thread and shows each
 * run's summary in a table and a speedup plot. start validates the counts and report names, reads
 * the input again and starts work on the thread. work runs one Computation per count and posts
 * runStarted, runFinished and ended back to the GUI thread as queued calls, so widgets are only
 * touched there. The threads share stopRequested_, current_ (guarded by currentMutex_) and input_.
 * stop sets the flag and stops the registered computation, and ended joins the thread before
 * releasing the input.
 */
#include "shell/SpeedupStudyWindow.hpp"

#include "core/AtomicFile.hpp"
#include "core/VelmoraError.hpp"
#include "output/Report.hpp"
#include "output/ReportFileName.hpp"
#include "output/RunLabel.hpp"
#include "run/Computation.hpp"
#include "run/TimeUnit.hpp"
#include "shell/SpeedupPlotView.hpp"
#include "shell/UserMessages.hpp"
#include "simulation/SimulatedRun.hpp"
#include "text/InputReader.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora::shell {

// The list is built over file's algebra; list is declared after file so it is destroyed first.
struct SpeedupStudyWindow::Input {
    InputFile file;
    std::unique_ptr<BasisList> list;
};

namespace {

QTableWidgetItem* rightAligned(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* figureItem(double value) {
    // Six decimals, e.g. 3.5 shows "3.500000"; a non-finite figure shows "n/a".
    return rightAligned(std::isfinite(value) ? QString::number(value, 'f', 6) : QStringLiteral("n/a"));
}

// A time as the batch tool's table prints it, exactly as the unit holds it.
QTableWidgetItem* timeItem(const SummaryRow& row, RunTime t) {
    // Converted with the unit of the row's own settings.
    return rightAligned(QString::fromStdString(exactSecondsText(t, row.settings.timeUnit)));
}

} // namespace

SpeedupStudyWindow::SpeedupStudyWindow(const QString& inputPath, const RunSettings& settings,
                                       const EngineOptions& options, QWidget* parent)
    : QDialog(parent), path_(inputPath), settings_(settings), options_(options),
      counts_(new QLineEdit(QStringLiteral("1,2,4,8"), this)),
      saveReports_(new QCheckBox(QStringLiteral("Save each run's &report"), this)),
      startButton_(new QPushButton(QStringLiteral("&Start"), this)),
      stopButton_(new QPushButton(QStringLiteral("S&top"), this)),
      savePlotButton_(new QPushButton(QStringLiteral("Save &plot..."), this)),
      saveTableButton_(new QPushButton(QStringLiteral("Save t&able..."), this)), progress_(new QProgressBar(this)),
      status_(new QLabel(this)), table_(new QTableWidget(0, 7, this)), plot_(new SpeedupPlotView(this)) {
    // The settings the study keeps for every count (the count itself varies).
    RunSettings named = settings;
    // The title is built with the default slave count, so it does not name the count the caller's
    // settings held.
    named.numSlaves = RunSettings::kDefaultSlaves;
    setWindowTitle(
        QStringLiteral("Speedup study - %1")
            .arg(QString::fromStdString(runLabel(QFileInfo(inputPath).fileName().toStdString(), named, options))));
    setModal(false);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Slave &counts:"), this));
    // Item 0 is the label just added; its buddy makes Alt+C focus the counts field.
    static_cast<QLabel*>(top->itemAt(0)->widget())->setBuddy(counts_);
    top->addWidget(counts_, 1);
    top->addWidget(saveReports_);
    top->addWidget(startButton_);
    top->addWidget(stopButton_);
    top->addWidget(progress_, 1);
    table_->setHorizontalHeaderLabels({QStringLiteral("Slaves"), QStringLiteral("Wall (s)"),
                                       QStringLiteral("Computing (s)"), QStringLiteral("Communication (s)"),
                                       QStringLiteral("Idle (s)"), QStringLiteral("Estimated speedup"),
                                       QStringLiteral("Measured speedup")});
    table_->verticalHeader()->setVisible(false);
    // Rows of one line of text each, so that a study's rows fit under the plot.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    split_ = new QSplitter(Qt::Vertical, this);
    split_->addWidget(plot_);
    split_->addWidget(table_);
    // The plot gets three parts of spare height for each part the table gets.
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 1);
    // Neither pane can be dragged to nothing, so fitTable can rely on the plot's minimum height.
    split_->setChildrenCollapsible(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(savePlotButton_);
    bottom->addWidget(saveTableButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split_, 1);
    layout->addLayout(bottom);
    // A range of 0 to 1 at value 0 shows an empty bar before any study.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    stopButton_->setEnabled(false);
    savePlotButton_->setEnabled(false);
    saveTableButton_->setEnabled(false);
    saveReports_->setToolTip(QStringLiteral("Writes the report of every run beside the input file, named as "
                                            "Compute names it (%1 for one slave at these settings).")
                                 .arg(QFileInfo(reportPath(1)).fileName()));
    status_->setText(QStringLiteral("Choose the slave counts and start."));
    plot_->setPoints({}, QFileInfo(inputPath).fileName());
    connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
    connect(stopButton_, &QPushButton::clicked, this, &SpeedupStudyWindow::stop);
    connect(savePlotButton_, &QPushButton::clicked, this, &SpeedupStudyWindow::onSavePlot);
    connect(saveTableButton_, &QPushButton::clicked, this, &SpeedupStudyWindow::onSaveTable);
    resize(760, 620);
}

SpeedupStudyWindow::~SpeedupStudyWindow() {
    // The worker thread captures this, so the current run is stopped and the thread joined before
    // any member is destroyed.
    stop();
    joinWorker();
}

bool SpeedupStudyWindow::parseCounts(const QString& text, std::vector<int>& counts) {
    counts.clear();
    // Each comma-separated part must be an integer from 1 to 100; one bad or empty part, as in
    // "1,,2", rejects the whole list, and repeated counts are kept.
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 100) return false;
        counts.push_back(n);
    }
    return !counts.empty();
}

QString SpeedupStudyWindow::reportPath(int slaves) const {
    RunSettings settings = settings_;
    settings.numSlaves = slaves;
    // The path is converted to the file system's 8-bit encoding and back; start treats an empty
    // result as an input whose name gives no report name.
    return QFile::decodeName(reportFileName(QFile::encodeName(path_).toStdString(), settings, options_).c_str());
}

bool SpeedupStudyWindow::start() {
    // A study already running cannot be started again; false tells the caller nothing was started.
    if (running_) return false;
    std::vector<int> counts;
    if (!parseCounts(counts_->text(), counts)) {
        UserMessages::warn(
            this, QStringLiteral("Please enter slave counts from 1 to 100, separated by commas, such as 1,2,4,8."));
        return false;
    }
    std::vector<std::string> reports;
    if (saveReports_->isChecked()) {
        QStringList existing;
        for (const int n : counts) {
            const QString report = reportPath(n);
            if (report.isEmpty()) {
                UserMessages::warn(this, QStringLiteral("Reports go beside an input file, whose name ends in \".in\": "
                                                        "%1 is not one.")
                                             .arg(QDir::toNativeSeparators(path_)));
                return false;
            }
            // A name is listed once even when a count repeats, e.g. "2,2".
            if (QFileInfo::exists(report) && !existing.contains(QFileInfo(report).fileName()))
                existing << QFileInfo(report).fileName();
            // reports runs parallel to counts, so work can index both by k.
            reports.push_back(QFile::encodeName(report).toStdString());
        }
        // Asked once for the whole study, before any run.
        if (!existing.isEmpty()) {
            const bool one = existing.size() == 1;
            const QString text = one ? QStringLiteral("%1 already exists.").arg(existing.front())
                                     : QStringLiteral("%1 reports of this study already exist.").arg(existing.size());
            const QString detail =
                one ? QStringLiteral("Do you want to replace it?")
                    : QStringLiteral("Do you want to replace them (%1)?").arg(existing.join(QStringLiteral(", ")));
            // The default button is No, so pressing Enter keeps existing reports.
            if (UserMessages::ask(this, text, detail, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
                QMessageBox::Yes) {
                status_->setText(QStringLiteral("Not started: the reports there are kept as they were."));
                return false;
            }
        }
    }
    // A std::thread that is still joinable must not be assigned over, so any earlier worker is
    // joined first.
    joinWorker();
    auto input = std::make_unique<Input>();
    // Reading a file sets the text form of every report; this second reading
    // of the document's own file must not change it.
    const bool form = symbolicForm.load();
    try {
        input->file = readInputFile(path_.toStdString());
    } catch (const VelmoraError& e) {
        // The saved form is restored on the failure path too, before the warning is shown.
        symbolicForm.store(form);
        UserMessages::warn(this, QString::fromStdString(e.what()));
        return false;
    }
    symbolicForm.store(form);
    input->list = std::make_unique<BasisList>(input->file.algebra.get());
    // The list takes the file's polynomials, then input_ takes ownership of both before the worker
    // can read them.
    input->list->adopt(input->file.polys);
    input_ = std::move(input);

    rows_.clear();
    table_->setRowCount(0);
    plot_->setPoints({}, QFileInfo(path_).fileName());
    // One progress step per count.
    progress_->setRange(0, static_cast<int>(counts.size()));
    progress_->setValue(0);
    running_ = true;
    // The flag is cleared before the thread starts, so a stop from an earlier study cannot end
    // this one at once.
    stopRequested_ = false;
    startButton_->setEnabled(false);
    counts_->setEnabled(false);
    stopButton_->setEnabled(true);
    savePlotButton_->setEnabled(false);
    saveTableButton_->setEnabled(false);
    savingReports_ = !reports.empty();
    // counts and reports are captured by value, so the thread does not depend on these locals.
    worker_ = std::thread([this, counts, reports] { work(counts, reports); });
    return true;
}

void SpeedupStudyWindow::stop() {
    // The flag is set before locking, so the worker's loop starts no further run even when no
    // computation is registered yet.
    stopRequested_ = true;
    std::lock_guard lock(currentMutex_);
    // Under the lock the run cannot be unregistered and destroyed while it is being stopped.
    if (current_ != nullptr) current_->requestStop();
}

void SpeedupStudyWindow::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

void SpeedupStudyWindow::work(std::vector<int> counts, std::vector<std::string> reports) {
    QString failure;
    // Reports are written in the text form the input file was read in.
    const TextForm form = input_->file.symbolic ? TextForm::Symbolic : TextForm::Dense;
    // The flag is checked before each count, so a stop between runs ends the study without
    // starting another.
    for (std::size_t k = 0; k < counts.size() && !stopRequested_; ++k) {
        const int slaves = counts[k];
        // Widgets are touched only on the GUI thread, so the status update is posted as a queued
        // call.
        QMetaObject::invokeMethod(
            this,
            [this, slaves, k, n = counts.size()] { runStarted(slaves, static_cast<int>(k), static_cast<int>(n)); },
            Qt::QueuedConnection);
        // Emitted on the worker thread, so the slot of a direct connection runs on that thread.
        emit runStarting(slaves);
        RunSettings settings = settings_;
        settings.numSlaves = slaves;
        try {
            // Set up once registered, so that Stop reaches the setup too.
            Computation run(*input_->list, settings, options_, {}, GBasis::SetUp::Later);
            {
                std::lock_guard lock(currentMutex_);
                // current_ points at this stack object, so it is cleared on every way out of the
                // run below.
                current_ = &run;
                // Checking the flag under the same lock as stop closes the gap where stop ran
                // before the run was registered.
                if (stopRequested_) run.requestStop();
            }
            SimulatedRun driver;
            try {
                run.run(driver, nullptr);
            } catch (...) {
                std::lock_guard lock(currentMutex_);
                current_ = nullptr;
                // The registration is cleared before the exception leaves, so stop never reaches a
                // destroyed run.
                throw;
            }
            {
                std::lock_guard lock(currentMutex_);
                current_ = nullptr;
            }
            const std::string report = reports.empty() ? std::string() : reports[k];
            // A run cut short keeps its report (marked partial), like a
            // stopped run in the window.
            if (!report.empty()) {
                if (const int error =
                        writeFileAtomically(report, [&run, form](std::FILE* f) { writeReport(f, run, form); });
                    error != 0) {
                    failure = QStringLiteral("Cannot write %1.\n%2")
                                  .arg(QDir::toNativeSeparators(QFile::decodeName(report.c_str())),
                                       QString::fromLocal8Bit(std::strerror(error)));
                    // A failed write ends the whole study; ended shows the message.
                    break;
                }
            }
            // A run cut short is not a point of the study.
            if (run.stopRequested()) break;
            // Only complete runs are summarised and posted; the row is copied into the queued
            // call.
            SummaryRow row = summaryRow(run, QFileInfo(path_).fileName().toStdString(), report);
            QMetaObject::invokeMethod(
                this, [this, row] { runFinished(row); }, Qt::QueuedConnection);
        } catch (const VelmoraError& e) {
            failure = QString::fromStdString(e.what());
            break;
        } catch (const std::bad_alloc&) {
            failure = QStringLiteral("Out of memory.");
            break;
        }
    }
    // Posted on every way out of the loop, so the window always learns that the worker has
    // finished.
    QMetaObject::invokeMethod(
        this, [this, failure] { ended(failure); }, Qt::QueuedConnection);
}

void SpeedupStudyWindow::runStarted(int slaves, int index, int total) {
    // E.g. the second of four counts shows "(2 of 4)".
    status_->setText(QStringLiteral("Computing with %1 (%2 of %3)...")
                         .arg(QString::fromStdString(slavesText(slaves)))
                         .arg(index + 1)
                         .arg(total));
}

void SpeedupStudyWindow::runFinished(const SummaryRow& row) {
    // Rows are kept in the order the runs finish, which is the order of the counts.
    rows_.push_back(row);
    const int r = table_->rowCount();
    table_->insertRow(r);
    auto* slaves = new QTableWidgetItem(QString::number(row.slaves));
    slaves->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(r, 0, slaves);
    table_->setItem(r, 1, timeItem(row, row.wall));
    table_->setItem(r, 2, timeItem(row, row.computing));
    table_->setItem(r, 3, timeItem(row, row.communication));
    table_->setItem(r, 4, timeItem(row, row.idling));
    table_->setItem(r, 5, figureItem(row.speedup));
    // Against the fewest slaves so far: a smaller count arriving later
    // becomes the reference of every row, as in the batch tool and the CSV.
    const SummaryRow& reference = referenceRow(rows_);
    for (int k = 0; k < table_->rowCount(); ++k)
        table_->setItem(k, 6, figureItem(measuredSpeedup(reference, rows_[static_cast<std::size_t>(k)])));
    std::vector<chart::SpeedupPoint> points;
    // Each point carries the slave count, estimated speedup and wall time in seconds;
    // withMeasuredSpeedups adds the measured figures.
    for (const SummaryRow& s : rows_) points.push_back({s.slaves, s.speedup, rowSeconds(s, s.wall)});
    plot_->setPoints(chart::withMeasuredSpeedups(std::move(points)), QFileInfo(path_).fileName());
    fitTable();
    progress_->setValue(static_cast<int>(rows_.size()));
    savePlotButton_->setEnabled(true);
    saveTableButton_->setEnabled(true);
}

void SpeedupStudyWindow::fitTable() {
    // Every row stays in sight: the table takes the height of its rows from
    // the plot above it, as far as the plot keeps its smallest size.
    int rowsHeight = table_->horizontalHeader()->height() + 2 * table_->frameWidth();
    for (int k = 0; k < table_->rowCount(); ++k) rowsHeight += table_->rowHeight(k);
    // The scroll bar may appear only once the new row is laid out: its room is kept.
    rowsHeight += table_->horizontalScrollBar()->sizeHint().height();
    const int total = split_->height();
    // Example: a splitter 500 px high, a plot minimum of 220 px and a 5 px handle leave at most
    // 275 px; three 24 px rows, a 24 px header, 2 px of frame and a 16 px scroll bar need only 114
    // px.
    const int tableHeight = std::min(rowsHeight, std::max(0, total - plot_->minimumHeight() - split_->handleWidth()));
    // The table is only ever grown, so a height the user dragged larger is kept.
    if (table_->height() < tableHeight) split_->setSizes({total - tableHeight, tableHeight});
}

void SpeedupStudyWindow::ended(const QString& failure) {
    // ended is the worker's last posted call, so the join returns promptly; input_ is released
    // only after it because the worker reads it.
    joinWorker();
    input_.reset();
    running_ = false;
    startButton_->setEnabled(true);
    counts_->setEnabled(true);
    stopButton_->setEnabled(false);
    if (!failure.isEmpty()) {
        status_->setText(QStringLiteral("The study failed."));
        UserMessages::warn(this, failure);
    } else if (stopRequested_ && rows_.size() < static_cast<std::size_t>(progress_->maximum())) {
        status_->setText(QStringLiteral("Stopped after %1 runs.").arg(rows_.size()));
    } else {
        status_->setText(QStringLiteral("Done: %1 runs.").arg(rows_.size()));
    }
    // The note about where the reports are is added after a stop too, since cut-short runs also
    // keep their reports.
    if (failure.isEmpty() && savingReports_)
        status_->setText(status_->text() +
                         QStringLiteral(" Their reports are beside %1.").arg(QFileInfo(path_).fileName()));
    emit studyEnded();
}

bool SpeedupStudyWindow::savePlot(const QString& path) {
    // An empty path means the file dialog was cancelled; that is not reported as an error.
    if (path.isEmpty()) return false;
    if (plot_->save(path)) return true;
    UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool SpeedupStudyWindow::saveTable(const QString& path) {
    if (path.isEmpty()) return false;
    // The rows are copied so the writer lambda works on a fixed snapshot.
    const std::vector<SummaryRow> rows = rows_;
    const int error = writeFileAtomically(path.toStdString(), [&rows](std::FILE* f) {
        // The study's runs share their settings but the slave count.
        const bool master = !rows.empty() && summarisesMaster(rows.front().settings);
        writeSummaryCsvHeader(f, true, master);
        writeSummaryCsvRows(f, rows, true, master);
    });
    if (error == 0) return true;
    UserMessages::warn(this, QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path)));
    return false;
}

void SpeedupStudyWindow::onSavePlot() {
    QString base = path_;
    // Only a lower-case ".in" is stripped, e.g. "ideal.in" suggests "ideal.speedup.png".
    if (base.endsWith(QStringLiteral(".in"))) base.chop(3);
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save plot"), base + QStringLiteral(".speedup.png"),
                                     QStringLiteral("PNG images (*.png);;SVG images (*.svg)"));
    savePlot(path);
}

void SpeedupStudyWindow::onSaveTable() {
    QString base = path_;
    // Same base as for the plot, so the plot and table files sit side by side.
    if (base.endsWith(QStringLiteral(".in"))) base.chop(3);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save table"), base + QStringLiteral(".speedup.csv"), QStringLiteral("CSV files (*.csv)"));
    saveTable(path);
}

void SpeedupStudyWindow::closeEvent(QCloseEvent* event) {
    // Closing stops the study; the window stays until its worker has ended.
    stop();
    QDialog::closeEvent(event);
}

} // namespace velmora::shell
