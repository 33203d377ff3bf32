#pragma once

#include "editors/TuningEditorHost.h"

namespace tonarch {

class Proteus;

// The tuning editor's module: the module object's tuning dumps, single-note changes, parameter
// access, transactions and display formats.
class ProteusTuningHost : public TuningEditorHost {
public:
    explicit ProteusTuningHost(Proteus& proteus) : proteus_(proteus) {}

    bool CanDumpTunings() const override;
    bool RunsWithoutModule() const override;
    std::uint8_t DeviceId() const override;
    bool DownloadTuning(int program, DumpList& dump) override;
    bool UploadTuning(int program, const DumpList& dump) override;
    bool SendSingleNoteTuningChanges(int program,
                                     std::span<const KeyTuningChange> changes) override;
    bool ParameterEdit(Parameter& parameter) override;
    std::shared_ptr<void> OpenTransaction() override;
    std::string FormatValue(int format, std::int32_t value) const override;

private:
    Proteus& proteus_;
};

}  // namespace tonarch
