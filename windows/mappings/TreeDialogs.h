#pragma once

#include <functional>
#include <string>

#include "windows/mappings/MappingTree.h"
#include "windows/mappings/NameTree.h"
#include "windows/options/DocumentTextEditor.h"

namespace tonarch {

class Proteus;

// What a tree dialog shows and where its help is.
struct TreeDialogTexts {
    int dialogTemplate;
    const char* caption;
    const char* title;
    const char* helpTopic;
    int tooltip;
    int treeItem;
    int treeTooltip;
    int valueItem;
    int valueTooltip;
    // The label over the value field, the same in every tree dialog.
    static constexpr const char* kValueLabel = "Value:";
};

// The window of a tree dialog: shows the tree modally; true when the user pressed OK.
class TreeDialogView {
public:
    virtual ~TreeDialogView() = default;
    virtual bool Run(DocumentTree& tree, const TreeDialogTexts& texts) = 0;
};

// "Edit Mappings": the mappings document as a tree for the Options dialog. Each edit works on
// a document of its own, so Cancel leaves the stored one untouched.
class MappingsDlg : public DocumentTextEditor {
public:
    static constexpr TreeDialogTexts kTexts{
        179, "Edit Mappings", "Mappings Dialog", "Mappings.htm", 21030, 1352, 21032, 1351, 21031};

    MappingsDlg(TreeDialogView& view, std::function<MappingContext()> context)
        : view_(view), context_(std::move(context)) {}
    bool Edit(std::string& text) override;

private:
    TreeDialogView& view_;
    std::function<MappingContext()> context_;
};

// "Edit Names": the value names document as a tree.
class NamesDlg : public DocumentTextEditor {
public:
    static constexpr TreeDialogTexts kTexts{182,  "Edit Names", "Names Dialog", "Names.htm", 21035,
                                            1377, 21037,        1351,           21036};

    explicit NamesDlg(TreeDialogView& view) : view_(view) {}
    bool Edit(std::string& text) override;

private:
    TreeDialogView& view_;
};

// The configuration name, the module's ROMs and controllers as the mappings tree needs them;
// no ROMs and 8 controllers' worth without a module.
MappingContext MappingContextOf(const Proteus* module);

}  // namespace tonarch
