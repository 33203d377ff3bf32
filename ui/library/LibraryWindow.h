#pragma once

#include <QWidget>

#include "windows/library/LibraryPresenter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace tonarch {

class LibraryTableModel;

// The "Library" window over its presenter: the search field and filters, the table, the
// details pane and the buttons. It draws what the presenter answers and forwards the user's
// input; the questions the presenter asks are message boxes and lists to pick from (a user
// slot, a ROM to stand in for one the module lacks).
class LibraryWindow : public QWidget {
public:
    LibraryWindow(LibraryPresenter& presenter, QWidget* parent);
    ~LibraryWindow() override;

    // Answers the presenter's questions in the dialogs' place (tests); the drawing stays.
    void SetQuestions(LibraryWindowHooks questions);
    // Reads the library again and draws it.
    void Reload();

    QLineEdit& SearchField() const { return *search_; }
    QComboBox& KindBox() const { return *kind_; }
    QComboBox& CategoryBox() const { return *category_; }
    QComboBox& RomBox() const { return *rom_; }
    QComboBox& TagBox() const { return *tag_; }
    QTableView& Table() const { return *table_; }
    QLabel& DetailsLabel() const { return *details_; }
    QLabel& RomCheckLabel() const { return *romCheck_; }
    // Rows dragged from the table onto one of its items are marked favourite or tagged.
    QListWidget& TagTargets() const;
    QPushButton& AuditionButton() const { return *audition_; }
    QPushButton& SendToButton() const { return *sendTo_; }
    QPushButton& CompareButton() const { return *compare_; }

private:
    void ShowRows();
    void ShowDetails();
    void FillChoices();
    void TakeSelection();
    void ShowComparison(const LibraryComparison& comparison);
    // The index of the item of choices the user picks from a list, or nothing on Cancel.
    std::optional<int> Pick(const QString& caption, const std::string& question,
                            const std::vector<std::string>& choices);

    LibraryPresenter& presenter_;
    LibraryTableModel* model_ = nullptr;
    QLineEdit* search_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* rom_ = nullptr;
    QComboBox* tag_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* details_ = nullptr;
    QLabel* romCheck_ = nullptr;
    QListWidget* tagTargets_ = nullptr;
    QPushButton* audition_ = nullptr;
    QPushButton* sendTo_ = nullptr;
    QPushButton* compare_ = nullptr;
    // While the table is filled again its selection is no user's choice.
    bool filling_ = false;
};

}  // namespace tonarch
