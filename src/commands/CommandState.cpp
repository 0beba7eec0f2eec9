#include "commands/CommandState.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "components/StatusBar.h"
#include "folders/FolderPane.h"
#include "sequence/FileList.h"
#include "sequence/SlideShow.h"

CommandState::CommandState(ViewerElements& ui, ViewerState& state, const SlideShow& slides)
    : m_Ui(ui), m_State(state), m_Slides(slides) {}

void CommandState::RefreshCommands() {
  const FileList* files = m_Ui.lstFile;
  CommandFacts facts;
  facts.count = files->ListCount();
  facts.listEnabled = files->FolderSelected();
  facts.index = files->ListIndex();
  facts.timerRunning = m_Slides.ShowState() == SlideShowState::Running;
  facts.slideMode = m_Slides.SlideMode();
  const QListWidgetItem* first = m_Ui.lsvFolder->FirstItem();
  facts.parentListed = first && FolderPane::Text(first) == QLatin1String("..");

  // Each command's state is computed once and written to its button, its
  // menu item and its popup item alike. Setting a state an action already
  // has changes nothing, so nothing that keeps its state flickers.
  for (const CommandDef& def : CommandTable()) {
    if (def.enabled == EnabledRule::Always) continue;
    const bool enabled = IsEnabled(def.enabled, facts);
    if (QAction* button = m_Ui.Button(def.command)) button->setEnabled(enabled);
    if (QAction* item = m_Ui.Item(def.command)) item->setEnabled(enabled);
    if (QAction* popup = m_Ui.PopupItem(def.command)) popup->setEnabled(enabled);
  }
  m_Ui.mnuList->menuAction()->setEnabled(!facts.timerRunning);
  m_Ui.mnuList->setEnabled(!facts.timerRunning);
  // The popup's checkable items show the marks of the menu items they copy.
  for (const CommandDef& def : CommandTable()) {
    QAction* popup = m_Ui.PopupItem(def.command);
    if (popup && def.checkable) popup->setChecked(m_Ui.Item(def.command)->isChecked());
  }

  const int index = facts.index;
  // Exactly the current picture's List item carries the mark; with no
  // current picture it goes to the placeholder. The placeholder gives its
  // mark up too once a file item takes it (it is hidden then), so the menu
  // never holds two marks. An index beyond the items, while the menu is
  // being rebuilt, marks nothing. Only items whose mark changes are
  // touched, which keeps a folder of many pictures cheap.
  const std::vector<QAction*>& list = m_Ui.mnuL;
  const int items = static_cast<int>(list.size());
  const int marked = index + 1;
  for (int i = 1; i < items; ++i) {
    const bool want = i == marked;
    if (list[i]->isChecked() != want) list[i]->setChecked(want);
  }
  if (marked == 0 && items > 0) {
    list[0]->setChecked(true);
  } else if (marked > 0 && marked < items) {
    list[0]->setChecked(false);
  }
}
