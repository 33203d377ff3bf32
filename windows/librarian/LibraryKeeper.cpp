#include "windows/librarian/LibraryKeeper.h"

#include <utility>

#include "services/GlobalConfigurations.h"

namespace tonarch {

LibraryKeeper::LibraryKeeper(Proteus& module, std::string configuration, std::filesystem::path file,
                             std::function<void()> added)
    : filler_(module, std::move(configuration), std::move(file)) {
    filler_.SetWanted(&LibraryKeeper::Wanted);
    filler_.SetAdded(std::move(added));
}

bool LibraryKeeper::Wanted() {
    return GetConfigurations().GetBool(ConfigOption::FillLibrary);
}

}  // namespace tonarch
