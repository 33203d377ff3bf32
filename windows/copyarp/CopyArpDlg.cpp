/*
 * Sets up the arp copy dialog. Start copies the module's arp pattern selection into the source
 * record under this dialog's own number, then notifies the controls; the constructor registers
 * that record.
 */
#include "windows/copyarp/CopyArpDlg.h"

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

CopyArpDlg::CopyArpDlg(std::string title, ControlListener* parent)
    : LocalRecordDialog(std::move(title), parent, kTooltip) {
    Start();
    RegisterParameter(source_);
}

void CopyArpDlg::Start() {
    source_ = CopyOfOwners(ARP_PATTERN_SELECT, kSourceNumber);
    NotifyControls(source_);
    Changed();
}

}  // namespace tonarch
