// RunSettingsDialog: the modal "Run settings" dialog that Edit › Number of
// slaves... opens: the number of slaves (an integer from 1 to 100) and the
// seconds per byte (any number), each with its range beside it, then how
// the run keeps and charges time: the time unit (ms or us) and the cost
// source (measured, or counted work at a number of nanoseconds per unit),
// and whether the master's own work is charged (measured or counted; free
// while unticked).
// It opens with the focus in the first field. Below them the engine's
// switches (Interreduce, Sugar, Syzygies, Gebauer-Moeller criteria), which
// need no check. Every field explains itself in a tool tip. The buttons
// (OK, Cancel, Restore defaults) stand in the platform's order. OK checks
// the fields in that order; on the first failure it shows the message
// (with a line naming the field), puts the focus back into the field with
// its text selected and stays open. Restore defaults puts the defaults into
// the fields; they count only with OK.
#pragma once

#include "groebner/EngineOptions.hpp"
#include "run/RunSettings.hpp"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velmora::shell {

class RunSettingsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMinSlaves = 1;
    static constexpr int kMaxSlaves = 100;

    // Shows numSlaves as "%d" and secondsPerByte as "%.15g"; the time unit
    // and cost source at their defaults.
    RunSettingsDialog(int numSlaves, double secondsPerByte, QWidget* parent = nullptr);
    // Shows every setting of a run.
    explicit RunSettingsDialog(const RunSettings& settings, QWidget* parent = nullptr);
    // Shows every setting of a run and the engine's options.
    RunSettingsDialog(const RunSettings& settings, const EngineOptions& options, QWidget* parent = nullptr);

    // The values accepted by the last successful OK.
    int numSlaves() const { return numSlaves_; }
    double secondsPerByte() const { return secondsPerByte_; }
    // `base` with every value of the last successful OK.
    RunSettings settings(RunSettings base = {}) const;
    // The engine options of the last successful OK.
    EngineOptions engineOptions() const { return options_; }

    QLineEdit* numSlavesEdit() const { return numSlavesEdit_; }
    QLineEdit* secondsPerByteEdit() const { return secondsPerByteEdit_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* restoreDefaultsButton() const { return restoreButton_; }
    QDialogButtonBox* buttonBox() const { return buttons_; }
    QComboBox* timeUnitBox() const { return timeUnitBox_; }
    QComboBox* costSourceBox() const { return costSourceBox_; }
    QLineEdit* nanosPerUnitEdit() const { return nanosPerUnitEdit_; }
    QCheckBox* chargeMasterBox() const { return chargeMasterBox_; }
    QComboBox* masterCostBox() const { return masterCostBox_; }
    QCheckBox* shareCoresBox() const { return shareCoresBox_; }
    QSpinBox* coresBox() const { return coresBox_; }
    QCheckBox* interreduceBox() const { return interreduceBox_; }
    QCheckBox* sugarBox() const { return sugarBox_; }
    QCheckBox* syzygiesBox() const { return syzygiesBox_; }
    QCheckBox* gebauerMoellerBox() const { return gebauerMoellerBox_; }

    // OK: validates and closes only when both fields are valid.
    void accept() override;
    // Shows the default settings and engine options in the fields.
    void restoreDefaults();

    // A decimal integer, optionally signed, blanks around it allowed.
    static std::optional<long long> parseInteger(const QString& text);
    // A finite real number, blanks around it allowed.
    static std::optional<double> parseNumber(const QString& text);
    // "%.15g".
    static QString formatNumber(double value);

private:
    // Shows the message and returns the focus to the field, text selected.
    void refuse(QLineEdit* field, const QString& message);
    // Puts values into the fields (not taken before OK).
    void fill(const RunSettings& settings, const EngineOptions& options);
    // The master's cost the fields show.
    MasterCost shownMasterCost() const;
    // Greys out what the other fields make irrelevant: the master's cost
    // while it is not charged, the rate while nothing is counted, the
    // number of cores while processes have a core each.
    void enableDependentFields();

    QDialogButtonBox* buttons_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* restoreButton_;
    QLineEdit* numSlavesEdit_;
    QLabel* slavesLabel_;
    QLabel* bytesLabel_;
    QLineEdit* secondsPerByteEdit_;
    QComboBox* timeUnitBox_;
    QComboBox* costSourceBox_;
    QLabel* nanosLabel_;
    QLineEdit* nanosPerUnitEdit_;
    QCheckBox* chargeMasterBox_;
    QComboBox* masterCostBox_;
    QCheckBox* shareCoresBox_;
    QSpinBox* coresBox_;
    QCheckBox* interreduceBox_;
    QCheckBox* sugarBox_;
    QCheckBox* syzygiesBox_;
    QCheckBox* gebauerMoellerBox_;
    int numSlaves_;
    double secondsPerByte_;
    TimeUnit timeUnit_;
    CostSource costSource_;
    double nanosPerUnit_;
    MasterCost masterCost_;
    int cores_;
    EngineOptions options_;
};

} // namespace velmora::shell
