#pragma once

#include <string>

namespace tonarch {

// Edits the text of a whole resource document (the name mappings, the value names) for the
// user: the Options dialog's "Edit Mappings" and "Edit Names" go through one each. Without one
// plugged in, the button that would open it is disabled. The windows install their editors,
// tests a script.
class DocumentTextEditor {
public:
    virtual ~DocumentTextEditor() = default;
    // text: the document as it is; on OK the edited text. False when the user cancelled.
    virtual bool Edit(std::string& text) = 0;
};

// The editors the windows plug in (not owned; null takes one out): the name mappings' and the
// value names'. None until they are built, so "Edit Mappings" and "Edit Names" start disabled.
void SetDocumentTextEditors(DocumentTextEditor* mappings, DocumentTextEditor* names);
DocumentTextEditor* MappingsTextEditor();
DocumentTextEditor* NamesTextEditor();

}  // namespace tonarch
