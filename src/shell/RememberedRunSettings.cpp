/*
 * Reads and writes the last chosen run settings and engine options as flat keys under
 * "RunSettings/" in a QSettings store. load starts from a default-constructed value and takes each
 * stored value only if it passes the same kind of range check the dialog applies; otherwise that
 * field keeps its default. save writes numbers as numbers and enums as names, which load turns
 * back into values through the parse functions.
 */
#include "shell/RememberedRunSettings.hpp"

#include "run/TimeUnit.hpp"

#include <QSettings>

#include <cmath>

namespace velmora::shell {

namespace {

const QString kSlaves = QStringLiteral("RunSettings/slaves");
const QString kSecondsPerByte = QStringLiteral("RunSettings/secondsPerByte");
const QString kUnit = QStringLiteral("RunSettings/unit");
const QString kCost = QStringLiteral("RunSettings/cost");
const QString kNanosPerUnit = QStringLiteral("RunSettings/nanosPerUnit");
const QString kMasterCost = QStringLiteral("RunSettings/masterCost");
const QString kCores = QStringLiteral("RunSettings/cores");
const QString kInterreduce = QStringLiteral("RunSettings/interreduce");
const QString kSugar = QStringLiteral("RunSettings/sugar");
const QString kSyzygies = QStringLiteral("RunSettings/syzygies");
const QString kCriteria = QStringLiteral("RunSettings/criteria");

// The stored number, or `fallback` when it is missing or not a number.
double number(const QSettings& store, const QString& key, double fallback) {
    // A missing key gives an invalid QVariant, so the conversion reports failure and the fallback
    // is used.
    bool ok = false;
    const double v = store.value(key).toDouble(&ok);
    // Infinity and NaN also fall back, so later range checks only ever see finite numbers.
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace

RememberedRunSettings RememberedRunSettings::load(const QSettings& store) {
    RememberedRunSettings r;
    RunSettings& s = r.settings;
    // These default-constructed settings supply the fallback for each number read below.
    const RunSettings defaults;
    const double slaves = number(store, kSlaves, defaults.numSlaves);
    // Only a whole number from 1 to 100 is taken: 4 gives 4, while 2.5, 0 or 101 leave the default
    // in s.
    if (slaves >= 1 && slaves <= 100 && slaves == std::floor(slaves)) s.numSlaves = static_cast<int>(slaves);
    const double spb = number(store, kSecondsPerByte, defaults.secondsPerByte);
    // A null problem text means the value is acceptable; the dialog's OK uses the same test.
    if (secondsPerByteProblem(spb) == nullptr) s.secondsPerByte = spb;
    parseUnitName(store.value(kUnit).toString().toLatin1().constData(), s.timeUnit);
    // Only the exact text "counted" switches the source; "measured", a missing key or anything
    // else keeps the default.
    if (store.value(kCost).toString() == QLatin1String("counted")) s.costSource = CostSource::Counted;
    const double nanos = number(store, kNanosPerUnit, defaults.nanosPerUnit);
    // The same 0 to kMaxNanosPerUnit range that the dialog's OK enforces.
    if (nanos >= 0 && nanos <= RunSettings::kMaxNanosPerUnit) s.nanosPerUnit = nanos;
    parseMasterCost(store.value(kMasterCost).toString().toStdString(), s.masterCost);
    const double cores = number(store, kCores, defaults.cores);
    // Unlike the dialog's spin box, 0 is accepted here, since the dialog stores 0 when processes
    // do not share cores.
    if (cores >= 0 && cores <= RunSettings::kMaxCores && cores == std::floor(cores)) s.cores = static_cast<int>(cores);
    // A missing key reads as false for each switch.
    r.options.interreduce = store.value(kInterreduce, false).toBool();
    r.options.sugar = store.value(kSugar, false).toBool();
    r.options.syzygies = store.value(kSyzygies, false).toBool();
    PairCriteria criteria = PairCriteria::Classic;
    // The result is parsed into a local first, so a failed parse leaves the option's default
    // criteria untouched.
    if (parseCriteria(store.value(kCriteria).toString().toStdString(), criteria)) r.options.criteria = criteria;
    return r;
}

void RememberedRunSettings::save(QSettings& store) const {
    // Values go in unchecked; load applies the checks when they are read back.
    store.setValue(kSlaves, settings.numSlaves);
    store.setValue(kSecondsPerByte, settings.secondsPerByte);
    store.setValue(kUnit, QString::fromLatin1(unitName(settings.timeUnit)));
    // Written as "counted" or "measured"; load only looks for "counted", so any other text reads
    // as the default.
    store.setValue(kCost,
                   settings.costSource == CostSource::Counted ? QStringLiteral("counted") : QStringLiteral("measured"));
    store.setValue(kNanosPerUnit, settings.nanosPerUnit);
    store.setValue(kMasterCost, QString::fromLatin1(masterCostName(settings.masterCost)));
    store.setValue(kCores, settings.cores);
    store.setValue(kInterreduce, options.interreduce);
    store.setValue(kSugar, options.sugar);
    store.setValue(kSyzygies, options.syzygies);
    store.setValue(kCriteria, QString::fromLatin1(criteriaName(options.criteria)));
}

} // namespace velmora::shell
