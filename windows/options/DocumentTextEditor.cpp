/*
 * Holds the two plugged-in document editors in file-level pointers; the setter replaces both
 * together, and the getters return them as set, null until then.
 */
#include "windows/options/DocumentTextEditor.h"

namespace tonarch {

namespace {

DocumentTextEditor* mappingsEditor = nullptr;
DocumentTextEditor* namesEditor = nullptr;

}  // namespace

void SetDocumentTextEditors(DocumentTextEditor* mappings, DocumentTextEditor* names) {
    mappingsEditor = mappings;
    namesEditor = names;
}

DocumentTextEditor* MappingsTextEditor() {
    return mappingsEditor;
}

DocumentTextEditor* NamesTextEditor() {
    return namesEditor;
}

}  // namespace tonarch
