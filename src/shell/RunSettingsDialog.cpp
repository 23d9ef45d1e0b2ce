/*
 * Builds the Run settings dialog: the constructors copy the given settings and options into the
 * members that hold the accepted values, build and lay out the widgets, and fill then shows those
 * values in them. The widgets are only a draft: restoreDefaults and the greying of dependent
 * fields change the widgets alone. accept parses and range-checks the text fields in order,
 * refusing at the first bad one, and only then copies every widget into the members that the
 * getters and settings() return, so Cancel leaves the values as they were opened or last accepted.
 */
#include "shell/RunSettingsDialog.hpp"

#include "shell/CommandIds.hpp"
#include "shell/UserMessages.hpp"
#include "run/RunSettings.hpp"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace velmora::shell {

namespace {

// The accepted ranges, shown beside the fields.
const QString kSlavesRange = QStringLiteral("1–100");
const QString kSecondsRange = QStringLiteral("≥ 0");
const QString kNanosRange = QStringLiteral("0 – 1e9");

// The hint is parented to the dialog, which deletes it together with the grid that shows it.
QLabel* rangeHint(const QString& text, QWidget* parent) {
    auto* hint = new QLabel(text, parent);
    hint->setEnabled(false); // drawn greyed: a hint, not a value
    return hint;
}

} // namespace

// The lambda runs at once to build the settings to delegate with; every field other than these two
// keeps its RunSettings default.
RunSettingsDialog::RunSettingsDialog(int numSlaves, double secondsPerByte, QWidget* parent)
    : RunSettingsDialog(
          [&] {
              RunSettings s;
              s.numSlaves = numSlaves;
              s.secondsPerByte = secondsPerByte;
              return s;
          }(),
          parent) {}

// The engine options start at their defaults.
RunSettingsDialog::RunSettingsDialog(const RunSettings& settings, QWidget* parent)
    : RunSettingsDialog(settings, EngineOptions{}, parent) {}

// The members start from the arguments, so the getters return the opening values if the dialog is
// cancelled before any successful OK.
RunSettingsDialog::RunSettingsDialog(const RunSettings& settings, const EngineOptions& options, QWidget* parent)
    : QDialog(parent), numSlaves_(settings.numSlaves), secondsPerByte_(settings.secondsPerByte),
      timeUnit_(settings.timeUnit), costSource_(settings.costSource), nanosPerUnit_(settings.nanosPerUnit),
      masterCost_(settings.masterCost), cores_(settings.cores), options_(options) {
    setWindowTitle(QStringLiteral("Run settings"));
    setObjectName(QStringLiteral("RunSettingsDialog"));

    // The buttons in the platform's order; OK is the default for Enter.
    buttons_ =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    // OK, Cancel and Restore defaults are kept so the tab order and the tests can reach them.
    okButton_ = buttons_->button(QDialogButtonBox::Ok);
    okButton_->setDefault(true);
    cancelButton_ = buttons_->button(QDialogButtonBox::Cancel);
    restoreButton_ = buttons_->button(QDialogButtonBox::RestoreDefaults);
    restoreButton_->setToolTip(QStringLiteral("Put the default settings into the fields; OK takes them."));
    numSlavesEdit_ = new QLineEdit(this);
    numSlavesEdit_->setObjectName(QString::number(IDC_NUM_SLAVES));
    slavesLabel_ = new QLabel(QStringLiteral("Number of slaves"), this);
    bytesLabel_ = new QLabel(QStringLiteral("Seconds per byte"), this);
    secondsPerByteEdit_ = new QLineEdit(this);
    secondsPerByteEdit_->setObjectName(QString::number(IDC_SECONDS_PER_BYTE));
    slavesLabel_->setBuddy(numSlavesEdit_);
    bytesLabel_->setBuddy(secondsPerByteEdit_);
    // How the run keeps and charges time: after the fixed fields, so that
    // their order and tab order stay as they were.
    auto* unitLabel = new QLabel(QStringLiteral("Time unit"), this);
    timeUnitBox_ = new QComboBox(this);
    timeUnitBox_->addItem(QStringLiteral("milliseconds"));
    timeUnitBox_->addItem(QStringLiteral("microseconds"));
    unitLabel->setBuddy(timeUnitBox_);
    auto* costLabel = new QLabel(QStringLiteral("Reduction cost"), this);
    costSourceBox_ = new QComboBox(this);
    costSourceBox_->addItem(QStringLiteral("measured processor time"));
    costSourceBox_->addItem(QStringLiteral("counted work"));
    costLabel->setBuddy(costSourceBox_);
    // The master's own work: free unless ticked, and then charged as the
    // reductions can be. The box names the field, as the switches below do.
    chargeMasterBox_ = new QCheckBox(QStringLiteral("Charge the master's work"), this);
    masterCostBox_ = new QComboBox(this);
    masterCostBox_->addItem(QStringLiteral("measured processor time"));
    masterCostBox_->addItem(QStringLiteral("counted work"));
    // Cores shared by the master and the slaves: a core each unless ticked,
    // so a default run is as before.
    shareCoresBox_ = new QCheckBox(QStringLiteral("Processes share cores"), this);
    coresBox_ = new QSpinBox(this);
    // The spin box cannot show 0, which is how "no sharing" is stored, so the check box above
    // carries that case.
    coresBox_->setRange(1, RunSettings::kMaxCores);
    nanosLabel_ = new QLabel(QStringLiteral("Nanoseconds per unit of work"), this);
    nanosPerUnitEdit_ = new QLineEdit(this);
    nanosLabel_->setBuddy(nanosPerUnitEdit_);
    // Each of these changes re-runs the greying, so the rate, master cost and core count follow
    // the boxes at once.
    connect(costSourceBox_, &QComboBox::currentIndexChanged, this, &RunSettingsDialog::enableDependentFields);
    connect(chargeMasterBox_, &QCheckBox::toggled, this, &RunSettingsDialog::enableDependentFields);
    connect(masterCostBox_, &QComboBox::currentIndexChanged, this, &RunSettingsDialog::enableDependentFields);
    connect(shareCoresBox_, &QCheckBox::toggled, this, &RunSettingsDialog::enableDependentFields);
    // What each field means, on the field and on its label alike.
    const auto explain = [](QWidget* label, QWidget* field, const QString& tip) {
        label->setToolTip(tip);
        field->setToolTip(tip);
    };
    explain(slavesLabel_, numSlavesEdit_,
            QStringLiteral("How many slaves the master hands pairs to (1 to 100). Fixed once Compute starts."));
    explain(bytesLabel_, secondsPerByteEdit_,
            QStringLiteral("What one byte of a message costs, in seconds; each message costs this per byte "
                           "plus a latency of 0.0003 s. 0 or more."));
    explain(unitLabel, timeUnitBox_,
            QStringLiteral("The unit the run keeps its times in. Microseconds show short reductions that "
                           "milliseconds round to 0."));
    explain(costLabel, costSourceBox_,
            QStringLiteral("What a reduction costs: the processor time it really took, or a count of the "
                           "work it did, which makes the run repeat exactly."));
    explain(chargeMasterBox_, masterCostBox_,
            QStringLiteral("What the master's own work (handing pairs out, taking results in, forming new "
                           "pairs) costs: nothing while unticked; when ticked, the processor time it took or a "
                           "count of the words and pairs it handled. The chart then shows a master lane."));
    explain(shareCoresBox_, coresBox_,
            QStringLiteral("Model a machine with fewer cores than processes (the master and every slave): "
                           "while more of them work than there are cores, they share the cores evenly and "
                           "their work takes longer. Unticked, each process has a core of its own."));
    explain(nanosLabel_, nanosPerUnitEdit_,
            QStringLiteral("For counted work: nanoseconds charged per unit of work (a term multiplied and "
                           "merged, or a step; for the master, a share of a word or pair handled). 0 to 1e9."));
    // The engine's switches, each with its meaning as a tool tip.
    const auto makeSwitch = [this](const QString& text, const QString& tip) {
        auto* box = new QCheckBox(text, this);
        box->setToolTip(tip);
        return box;
    };
    interreduceBox_ = makeSwitch(QStringLiteral("Interreduce"),
                                 QStringLiteral("Keep the basis reduced; the result is the reduced Gröbner basis."));
    sugarBox_ = makeSwitch(QStringLiteral("Sugar"),
                           QStringLiteral("Hand out pairs by sugar degree, then lcm degree, then age."));
    syzygiesBox_ = makeSwitch(QStringLiteral("Syzygies"),
                              QStringLiteral("Keep each element's representation in the input polynomials."));
    gebauerMoellerBox_ = makeSwitch(QStringLiteral("Gebauer–Möller criteria"),
                                    QStringLiteral("Drop pairs by the whole Gebauer–Möller installation instead of the "
                                                   "classic product and lcm criteria."));

    // A layout sizes everything to its text in whatever font is in use; the
    // fields keep the template's places: labels left, fields right, buttons below.
    auto* fields = new QGridLayout;
    fields->addWidget(slavesLabel_, 0, 0);
    fields->addWidget(numSlavesEdit_, 0, 1);
    fields->addWidget(rangeHint(kSlavesRange, this), 0, 2);
    fields->addWidget(bytesLabel_, 1, 0);
    fields->addWidget(secondsPerByteEdit_, 1, 1);
    fields->addWidget(rangeHint(kSecondsRange, this), 1, 2);
    fields->addWidget(unitLabel, 2, 0);
    fields->addWidget(timeUnitBox_, 2, 1);
    fields->addWidget(costLabel, 3, 0);
    fields->addWidget(costSourceBox_, 3, 1);
    fields->addWidget(chargeMasterBox_, 4, 0);
    fields->addWidget(masterCostBox_, 4, 1);
    fields->addWidget(shareCoresBox_, 5, 0);
    fields->addWidget(coresBox_, 5, 1);
    fields->addWidget(nanosLabel_, 6, 0);
    fields->addWidget(nanosPerUnitEdit_, 6, 1);
    fields->addWidget(rangeHint(kNanosRange, this), 6, 2);
    fields->addWidget(interreduceBox_, 7, 0, 1, 3);
    fields->addWidget(sugarBox_, 8, 0, 1, 3);
    fields->addWidget(syzygiesBox_, 9, 0, 1, 3);
    fields->addWidget(gebauerMoellerBox_, 10, 0, 1, 3);
    // Only the field column grows, so labels and hints keep their natural width.
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // Half a line of space between the fields and the buttons.
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(buttons_);
    // The dialog takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK and Cancel first, then the fields, as the dialog was laid out.
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, numSlavesEdit_);
    setTabOrder(numSlavesEdit_, secondsPerByteEdit_);
    setTabOrder(secondsPerByteEdit_, timeUnitBox_);
    setTabOrder(timeUnitBox_, costSourceBox_);
    setTabOrder(costSourceBox_, chargeMasterBox_);
    setTabOrder(chargeMasterBox_, masterCostBox_);
    setTabOrder(masterCostBox_, shareCoresBox_);
    setTabOrder(shareCoresBox_, coresBox_);
    setTabOrder(coresBox_, nanosPerUnitEdit_);
    setTabOrder(nanosPerUnitEdit_, interreduceBox_);
    setTabOrder(interreduceBox_, sugarBox_);
    setTabOrder(sugarBox_, syzygiesBox_);
    setTabOrder(syzygiesBox_, gebauerMoellerBox_);
    setTabOrder(gebauerMoellerBox_, restoreButton_);

    // Filled before the widths are set and before the focus goes into the first field.
    fill(settings, options);
    // Room for the longest value "%.15g" writes, so no value starts scrolled.
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000000000e-000"));
    // The slaves field needs far fewer characters, so it gets a third of that width.
    numSlavesEdit_->setMinimumWidth(digits / 3);
    secondsPerByteEdit_->setMinimumWidth(digits);

    // OK goes through this class's accept, which validates first; Cancel goes straight to
    // QDialog::reject.
    connect(buttons_, &QDialogButtonBox::accepted, this, &RunSettingsDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restoreButton_, &QPushButton::clicked, this, &RunSettingsDialog::restoreDefaults);
    // Typing starts at once in the first field; OK stays the default for Enter.
    numSlavesEdit_->setFocus();
    // Selecting the text lets typing replace the number instead of adding to it.
    numSlavesEdit_->selectAll();
}

void RunSettingsDialog::fill(const RunSettings& settings, const EngineOptions& options) {
    numSlavesEdit_->setText(QString::asprintf("%d", settings.numSlaves));
    secondsPerByteEdit_->setText(formatNumber(settings.secondsPerByte));
    // Index 0 is milliseconds and index 1 microseconds, in the order the items were added; any
    // other unit shows as milliseconds.
    timeUnitBox_->setCurrentIndex(settings.timeUnit == TimeUnit::Microseconds ? 1 : 0);
    costSourceBox_->setCurrentIndex(settings.costSource == CostSource::Counted ? 1 : 0);
    // Any master cost other than Free ticks the box; Free and Measured both put index 0 in the
    // combo, so ticking later starts at measured processor time.
    chargeMasterBox_->setChecked(settings.masterCost != MasterCost::Free);
    masterCostBox_->setCurrentIndex(settings.masterCost == MasterCost::Counted ? 1 : 0);
    nanosPerUnitEdit_->setText(formatNumber(settings.nanosPerUnit));
    // A core count of 0 means each process has its own core, shown as an unticked box.
    shareCoresBox_->setChecked(settings.cores > 0);
    // Unticked, the box suggests this machine's cores for when it is ticked.
    coresBox_->setValue(settings.cores > 0 ? settings.cores : std::max(1, QThread::idealThreadCount()));
    // Needed here because setting a box to the value it already has emits no signal, so the
    // connected slot would not run.
    enableDependentFields();
    interreduceBox_->setChecked(options.interreduce);
    sugarBox_->setChecked(options.sugar);
    syzygiesBox_->setChecked(options.syzygies);
    gebauerMoellerBox_->setChecked(options.criteria == PairCriteria::GebauerMoeller);
}

MasterCost RunSettingsDialog::shownMasterCost() const {
    // Read from the widgets, not the members, so greying and OK see what is currently ticked.
    if (!chargeMasterBox_->isChecked()) return MasterCost::Free;
    return masterCostBox_->currentIndex() == 1 ? MasterCost::Counted : MasterCost::Measured;
}

void RunSettingsDialog::enableDependentFields() {
    masterCostBox_->setEnabled(chargeMasterBox_->isChecked());
    coresBox_->setEnabled(shareCoresBox_->isChecked());
    // The rate matters when either cost is counted: measured reductions with a counted master
    // still enable it, while measured with an unticked master greys it.
    nanosPerUnitEdit_->setEnabled(costSourceBox_->currentIndex() == 1 || shownMasterCost() == MasterCost::Counted);
}

// Only the widgets change; the accepted members stay as they were, so Cancel after a restore keeps
// the old values.
void RunSettingsDialog::restoreDefaults() {
    fill(RunSettings{}, EngineOptions{});
    // Focus and selection go back to the first field, as when the dialog opens.
    numSlavesEdit_->setFocus();
    numSlavesEdit_->selectAll();
}

std::optional<long long> RunSettingsDialog::parseInteger(const QString& text) {
    // Optional blanks, an optional sign, then digits only: "12" and " -3 " pass, while "1.0",
    // "12a" and an empty text do not. Static, so the pattern is compiled once.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!integer.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    // Digits beyond 64 bits are still an integer, just far out of any range.
    if (!ok) return text.trimmed().startsWith('-') ? -(1LL << 62) : (1LL << 62);
    return v;
}

std::optional<double> RunSettingsDialog::parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text that does not convert, or converts to an infinite or NaN value, counts as no number.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Fields this dialog does not show keep the values they have in base.
RunSettings RunSettingsDialog::settings(RunSettings base) const {
    base.numSlaves = numSlaves_;
    base.secondsPerByte = secondsPerByte_;
    base.timeUnit = timeUnit_;
    base.costSource = costSource_;
    base.nanosPerUnit = nanosPerUnit_;
    base.masterCost = masterCost_;
    base.cores = cores_;
    return base;
}

// Up to 15 significant digits, so 0.0001 shows as "0.0001" and 1e-7 as "1e-07".
QString RunSettingsDialog::formatNumber(double value) { return QString::asprintf("%.15g", value); }

void RunSettingsDialog::refuse(QLineEdit* field, const QString& message) {
    // The message's own text stays as it is; the line under it names the field.
    const QLabel* label = field == numSlavesEdit_      ? slavesLabel_
                          : field == nanosPerUnitEdit_ ? nanosLabel_
                                                       : bytesLabel_;
    // The second line reads, for example, "Field: Number of slaves".
    UserMessages::warn(this, message, QStringLiteral("Field: %1").arg(label->text()));
    field->setFocus();
    field->selectAll();
}

// Nothing is stored until every check has passed, so a refused OK leaves the previous accepted
// values intact and keeps the dialog open.
void RunSettingsDialog::accept() {
    const auto slaves = parseInteger(numSlavesEdit_->text());
    if (!slaves) {
        refuse(numSlavesEdit_, QStringLiteral("Please enter an integer."));
        return;
    }
    // "0" parses as an integer but fails here with the range message naming 1 and 100.
    if (*slaves < kMinSlaves || *slaves > kMaxSlaves) {
        refuse(numSlavesEdit_,
               QStringLiteral("Please enter an integer between %1 and %2.").arg(kMinSlaves).arg(kMaxSlaves));
        return;
    }
    const auto seconds = parseNumber(secondsPerByteEdit_->text());
    if (!seconds) {
        refuse(secondsPerByteEdit_, QStringLiteral("Please enter a number."));
        return;
    }
    // A non-null text from secondsPerByteProblem is shown unchanged as the refusal message.
    if (const char* problem = secondsPerByteProblem(*seconds)) {
        refuse(secondsPerByteEdit_, QString::fromUtf8(problem));
        return;
    }
    const bool counted = costSourceBox_->currentIndex() == 1;
    const MasterCost master = shownMasterCost();
    // Starts at the last accepted rate: when nothing is counted, the field is greyed, its text is
    // ignored and the old rate is kept.
    std::optional<double> nanos = nanosPerUnit_;
    if (counted || master == MasterCost::Counted) {
        nanos = parseNumber(nanosPerUnitEdit_->text());
        if (!nanos || *nanos < 0 || *nanos > RunSettings::kMaxNanosPerUnit) {
            refuse(nanosPerUnitEdit_, QStringLiteral("Please enter a number from 0 to 1e9."));
            return;
        }
    }
    numSlaves_ = static_cast<int>(*slaves);
    secondsPerByte_ = *seconds;
    timeUnit_ = timeUnitBox_->currentIndex() == 1 ? TimeUnit::Microseconds : TimeUnit::Milliseconds;
    costSource_ = counted ? CostSource::Counted : CostSource::Measured;
    nanosPerUnit_ = *nanos;
    masterCost_ = master;
    // Unticked means one core per process, stored as 0.
    cores_ = shareCoresBox_->isChecked() ? coresBox_->value() : 0;
    options_.interreduce = interreduceBox_->isChecked();
    options_.sugar = sugarBox_->isChecked();
    options_.syzygies = syzygiesBox_->isChecked();
    options_.criteria = gebauerMoellerBox_->isChecked() ? PairCriteria::GebauerMoeller : PairCriteria::Classic;
    // Closes the dialog with the Accepted result only after all values have been copied.
    QDialog::accept();
}

} // namespace velmora::shell
