#include "app/FrmOrvex.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <array>
#include <cstdio>

#include "app/WindowLayout.h"
#include "commands/CommandState.h"
#include "commands/InputRouting.h"
#include "components/BandBar.h"
#include "components/DriveTool.h"
#include "components/Icons.h"
#include "components/MenuBarKeys.h"
#include "components/PathTool.h"
#include "components/PictureBox.h"
#include "components/ScreenSaver.h"
#include "components/ScrollView.h"
#include "components/SettingStore.h"
#include "components/Settings.h"
#include "components/StatusBar.h"
#include "components/WindowPlacement.h"
#include "folders/FolderCommands.h"
#include "folders/FolderPane.h"
#include "picture/DisplayRules.h"
#include "picture/ImageView.h"
#include "picture/PictureDisplay.h"
#include "picture/PictureHolder.h"
#include "sequence/FileList.h"
#include "sequence/Navigation.h"
#include "sequence/SlideShow.h"

namespace {

// The Japanese proportional Gothic face the picture area and the page bar ask
// for, and the faces on this system that stand in for it.
const QString kGothicFamily = QStringLiteral("ＭＳ Ｐゴシック");

// Each window maps the family when it is made; a face already in the list is
// not added again.
void SubstituteGothic() {
  QFont::insertSubstitutions(kGothicFamily,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                              QStringLiteral("IPAGothic")});
}

QFont GothicFont(int points) {
  QFont font(kGothicFamily, points, QFont::Bold);
  return font;
}

}  // namespace

FrmOrvex::FrmOrvex(DriveTool& drives, QWidget* parent) : QMainWindow(parent), m_Drives(drives) {
  SubstituteGothic();
  m_Ui.frmOrvex = this;
  m_Commands = std::make_unique<CommandState>(*this, m_Ui);
  m_Input = std::make_unique<InputRouting>(*this, m_Ui, m_State);
  m_ScreenSaver = std::make_unique<ScreenSaver>();
  Compose();
  m_Slides->SetRunningHook([this](bool running) { m_ScreenSaver->SetHeld(running); });
  ConnectEvents();
}

FrmOrvex::~FrmOrvex() = default;

// ---------------------------------------------------------------------------
// Composition

void FrmOrvex::Compose() {
  setObjectName(QStringLiteral("frmOrvex"));
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  setWindowTitle(QStringLiteral("(表示なし)"));

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("frmOrvexClient"));
  setCentralWidget(client);
  m_Ui.client = client;

  // Each subsystem makes its own elements; the window places them. Their
  // stacking, bottom-most first, is the order below (put back at the end):
  // the picture frame covers the working elements, and the page bar covers
  // whatever the frame would show below itself.
  ComposeBandBar();

  // The sequence's file list and the slide show's button are working
  // elements the user never sees.
  m_Navigation = std::make_unique<Navigation>(*this, m_Drives, client);
  m_Navigation->Files()->setGeometry(114, 210, 101, 66);
  m_Slides = std::make_unique<SlideShow>(*this, *m_Navigation->Files(), client);
  m_Slides->SlideButton()->setGeometry(295, 105, 87, 21);

  m_Display->Holder()->move(222, 210);

  ComposeStatusBar();

  m_Folders = std::make_unique<FolderCommands>(*this, m_Drives, client);
  m_Folders->Pane()->setGeometry(0, 30, kPaneWidth, 289);

  PictureBox* frame = m_Display->Frame();
  frame->setFont(GothicFont(18));
  frame->setGeometry(114, 30, 171, 173);
  PictureBox* page = m_Display->PageBar();
  page->setFont(GothicFont(12));
  page->setGeometry(0, 346, kInnerWidth, kPageBarHeight);

  // The picture's elements were made together with the slider, before the
  // others: the stacking is put back to the order above.
  for (QWidget* widget : std::initializer_list<QWidget*>{
           m_Ui.clbOrvex, m_Navigation->Files(), m_Slides->SlideButton(), m_Display->Holder(),
           m_Ui.stbOrvex, m_Folders->Pane(), frame, page}) {
    widget->raise();
  }

  ComposeMenus();

  // Esc anywhere in the window presses the slide button; an open menu or
  // dialog takes its own Esc first.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("escSlide"));
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, m_Slides->SlideButton(), &QPushButton::click);

  resize(kInnerWidth, kInnerHeight + menuBar()->sizeHint().height());
}

void FrmOrvex::ComposeBandBar() {
  auto* bar = new BandBar(m_Ui.client);
  bar->setObjectName(QStringLiteral("clbOrvex"));
  m_Ui.clbOrvex = bar;

  auto* toolbar = new QToolBar(bar);
  toolbar->setObjectName(QStringLiteral("tlbOrvex"));
  toolbar->setIconSize(QSize(16, 16));
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  auto* group = new QActionGroup(toolbar);
  group->setExclusive(true);
  for (const std::optional<Command>& command : ToolbarLayout()) {
    if (!command) {
      toolbar->addSeparator();
      continue;
    }
    const CommandDef& def = DefOf(*command);
    const QString key = QString::fromLatin1(def.buttonKey);
    auto* button = new QAction(ToolbarIcon(key), QString::fromUtf16(def.tooltip), toolbar);
    button->setObjectName(QString::fromLatin1(def.buttonName));
    button->setProperty("key", key);
    button->setToolTip(QString::fromUtf16(def.tooltip));
    if (def.buttonStyle == ButtonStyle::Group) {
      button->setCheckable(true);
      group->addAction(button);
    } else if (def.buttonStyle == ButtonStyle::Check) {
      button->setCheckable(true);
    }
    toolbar->addAction(button);
    m_Ui.buttons[static_cast<std::size_t>(*command)] = button;
  }
  m_Ui.tlbOrvex = toolbar;
  // The band is as wide as its buttons need (300 pixels by design), so no
  // button ever hides behind an overflow arrow.
  toolbar->layout()->setSpacing(0);
  toolbar->layout()->setContentsMargins(0, 0, 0, 0);
  bar->AddBand(toolbar, QString(), std::max(300, toolbar->sizeHint().width()), 22);

  // The picture side makes its elements here, so the scale slider comes
  // right after the toolbar in the focus chain.
  m_Display = std::make_unique<PictureDisplay>(*this, m_Drives, m_Ui.client);
  bar->AddBand(m_Display->ScaleSlider(), QStringLiteral("倍率"), 121, 21);
  bar->setGeometry(0, 0, kInnerWidth, bar->BarHeight());
}

void FrmOrvex::ComposeStatusBar() {
  auto* bar = new StatusBar(m_Ui.client);
  bar->setObjectName(QStringLiteral("stbOrvex"));
  bar->AddPanel(QStringLiteral("Path"), Qt::AlignLeft, false, 0, 96);
  bar->AddPanel(QStringLiteral("Scale"), Qt::AlignLeft, false, 53, 53);
  StatusPanel* slide = bar->AddPanel(QStringLiteral("Slide"), Qt::AlignHCenter, true, 67, 67);
  slide->setText(QStringLiteral("60秒"));
  bar->setGeometry(0, kInnerHeight - kStatusBarHeight, kInnerWidth, kStatusBarHeight);
  m_Ui.stbOrvex = bar;
}

std::vector<QAction*> FrmOrvex::AddItems(QMenu* menu, MenuId id,
                                         const std::function<void(int)>& handler) {
  const MenuDef& menuDef = DefOf(id);
  std::vector<QAction*> out;
  for (int index = 0; index < menuDef.itemCount; ++index) {
    const std::optional<Command> command = CommandAt(id, index);
    QAction* item = nullptr;
    if (!command) {
      item = menu->addSeparator();
    } else {
      const CommandDef& def = DefOf(*command);
      const bool popup = id == MenuId::Popup;
      item = menu->addAction(QString::fromUtf16(popup ? def.popupCaption : def.caption));
      if (!popup && def.shortcut != 0) item->setShortcut(QKeySequence(def.shortcut));
      item->setCheckable(def.checkable);
      // A checkable item's mark is the command's to set: the toggle Qt makes
      // on its own is undone before the command runs.
      connect(item, &QAction::triggered, this, [item, index, handler] {
        if (item->isCheckable()) item->setChecked(!item->isChecked());
        handler(index);
      });
    }
    item->setObjectName(QString::fromLatin1(menuDef.arrayName) + QLatin1Char('_') +
                        QString::number(index));
    out.push_back(item);
  }
  return out;
}

void FrmOrvex::ComposeMenus() {
  QMenuBar* bar = menuBar();
  ShowMenuBarKeyboardHighlight(bar);
  auto head = [this, bar](const char* name, const char16_t* caption, bool inBar) {
    auto* menu = new QMenu(QString::fromUtf16(caption), this);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Head"));
    if (inBar) bar->addMenu(menu);
    return menu;
  };
  auto commandMenu = [&](MenuId id, const std::function<void(int)>& handler,
                         std::vector<QAction*>& items) {
    const MenuDef& def = DefOf(id);
    QMenu* menu = head(def.name, def.caption, id != MenuId::Popup);
    items = AddItems(menu, id, handler);
    return menu;
  };
  m_Ui.mnuFolder = commandMenu(
      MenuId::Folder, [this](int i) { mnuF_Click(i); }, m_Ui.mnuF);
  m_Ui.mnuMove = commandMenu(
      MenuId::Move, [this](int i) { mnuM_Click(i); }, m_Ui.mnuM);
  m_Ui.mnuView = commandMenu(
      MenuId::View, [this](int i) { mnuV_Click(i); }, m_Ui.mnuV);
  m_Ui.mnuSlide = commandMenu(
      MenuId::Slide, [this](int i) { mnuS_Click(i); }, m_Ui.mnuS);
  // The List menu is the sequence's; it takes its place in the bar.
  bar->addMenu(m_Navigation->ListMenu());
  m_Ui.mnuHelp = commandMenu(
      MenuId::Help, [this](int i) { mnuH_Click(i); }, m_Ui.mnuH);
  m_Ui.mnuPopup = commandMenu(
      MenuId::Popup, [this](int i) { mnuP_Click(i); }, m_Ui.mnuP);
}

void FrmOrvex::ConnectEvents() {
  m_Ui.client->installEventFilter(this);
  connect(m_Ui.clbOrvex, &BandBar::heightChanged, this, [this](int) { Resize(); });
  connect(m_Ui.tlbOrvex, &QToolBar::actionTriggered, this, [this](QAction* button) {
    m_Input->tlbOrvex_ButtonClick(button->property("key").toString());
  });
  QSlider* slider = m_Display->ScaleSlider();
  connect(slider, &QSlider::valueChanged, this, [this] { m_Display->sldScale_Change(); });
  connect(slider, &QSlider::sliderMoved, this, [this] { m_Display->sldScale_Scroll(); });

  FolderPane* pane = m_Folders->Pane();
  connect(pane, &FolderPane::ItemClick, this,
          [this](QListWidgetItem* item) { lsvFolder_ItemClick(item); });
  connect(pane, &FolderPane::DblClick, this, [this] { m_Folders->lsvFolder_DblClick(); });
  connect(pane, &FolderPane::KeyDown, this,
          [this](int key, bool& consumed) { m_Folders->lsvFolder_KeyDown(key, consumed); });
  connect(pane, &FolderPane::MouseDown, this, [this](Qt::MouseButton button, float x, float y) {
    m_Folders->lsvFolder_MouseDown(button, x, y);
  });

  PictureBox* frame = m_Display->Frame();
  ImageView* image = m_Display->Image();
  connect(frame, &PictureBox::gotFocus, this, [this] { m_Input->picFrame_GotFocus(); });
  connect(m_Display->View(), &PictureBox::gotFocus, this, [this] { m_Input->picView_GotFocus(); });
  connect(m_Display->PageBar(), &PictureBox::gotFocus, this,
          [this] { m_Input->picPage_GotFocus(); });
  connect(frame, &PictureBox::mousePressed, this,
          [this](Qt::MouseButton b) { m_Input->picFrame_MouseDown(b); });
  QPushButton* slideButton = m_Slides->SlideButton();
  connect(frame, &PictureBox::doubleClicked, slideButton, &QPushButton::click);
  connect(image, &ImageView::clicked, this, [this] { m_Input->imgView_Click(); });
  connect(image, &ImageView::mousePressed, this,
          [this](Qt::MouseButton b) { m_Input->imgView_MouseDown(b); });
  connect(image, &ImageView::doubleClicked, slideButton, &QPushButton::click);

  FileList* files = m_Navigation->Files();
  connect(files, &FileList::Click, this, [this] { m_Navigation->lstFile_Click(); });
  connect(files, &FileList::KeyCommand, this, [this](Command command) { RunCommand(command); });
  connect(slideButton, &QPushButton::clicked, this, [this] { m_Slides->cmdSlide_Click(); });
  connect(m_Slides->Timer(), &QTimer::timeout, this, [this] { m_Slides->timSlide_Timer(); });

  // A menu head's Click (the menu about to open) brings the commands up to
  // date; the List menu's also scrolls to the current picture.
  for (QMenu* head : {m_Ui.mnuFolder, m_Ui.mnuMove, m_Ui.mnuView, m_Ui.mnuSlide, m_Ui.mnuPopup}) {
    connect(head, &QMenu::aboutToShow, this, [this] { RefreshCommands(); });
  }
  connect(m_Navigation->ListMenu(), &QMenu::aboutToShow, this,
          [this] { m_Navigation->mnuList_Click(); });

  m_Input->WatchKeys();
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void FrmOrvex::Load() {
  m_SettingStore = std::make_unique<SettingStore>();
  SettingStore& store = *m_SettingStore;
  m_State.m_Setting = &store;
  store.SetAppName(QCoreApplication::applicationName());

  // Values this program never writes come from outside and are normalised.
  QString here = m_Drives.Map().ToKey(QDir::currentPath());
  if (here.isEmpty()) here = PathTool::DriveList();
  const ViewerSettings settings = LoadSettings(store, here);
  // Each loaded value goes to the subsystem that owns it.
  m_Folders->SetListedPath(settings.path);
  m_Display->SetViewMode(settings.view);
  m_Slides->SetLoop(settings.loop);
  m_Slides->SetInterval(settings.time);
  m_Ui.clbOrvex->setVisible(settings.toolBar);
  m_Display->PageBar()->setVisible(settings.pageBar);
  m_Ui.stbOrvex->setVisible(settings.statusBar);

  m_Display->Start();

  // From here on the commands' states follow the viewer's.
  m_Started = true;
  // Each status panel goes to the subsystem that writes it.
  m_Folders->SetPathPanel(m_Ui.stbOrvex->Panel(QStringLiteral("Path")));
  m_Display->SetScalePanel(m_Ui.stbOrvex->Panel(QStringLiteral("Scale")));
  m_Slides->SetSlidePanel(m_Ui.stbOrvex->Panel(QStringLiteral("Slide")));

  m_Slides->SlidePanel()->setEnabled(false);

  RestorePlacement();
  show();
  repaint();

  if (m_Start.ok) {
    OpenPath(m_Start);
  } else {
    ListFolder(m_Folders->ListedPath(), QString());
  }
  ShowPicture();
  SetSlideMode(false);
  BuildListMenu();
  m_Ui.Item(Command::Loop)->setChecked(m_Slides->Loop());
  m_Ui.Item(Command::ToolBar)->setChecked(!m_Ui.clbOrvex->isHidden());
  m_Ui.Item(Command::PageBar)->setChecked(!m_Display->PageBar()->isHidden());
  m_Ui.Item(Command::StatusBar)->setChecked(!m_Ui.stbOrvex->isHidden());
  RunCommand(ViewCommand(m_Display->ViewMode()));
  m_Ui.Button(Command::Loop)->setChecked(m_Slides->Loop());
  RefreshCommands();
  repaint();
  m_Folders->Pane()->setFocus();
}

void FrmOrvex::OpenPath(const OpenTarget& target) {
  if (!target.ok) return;
  ListFolder(target.listPath, target.selectKey);
  if (target.fileName.isEmpty()) return;
  FileList* files = m_Navigation->Files();
  for (int i = 0; i < files->ListCount(); ++i) {
    if (files->List(i) == target.fileName) {
      files->SetListIndex(i);
      BuildListMenu();
      break;
    }
  }
}

OpenTarget FrmOrvex::DropTarget(const QMimeData* data) const {
  if (!m_Started || m_Slides->SlideMode() || !data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
  const QString host = AbsoluteHostPath(urls.first().toLocalFile(), QDir::currentPath());
  return ResolveOpenPath(m_Drives.Map(), host, ProbeHostPath(host));
}

void FrmOrvex::dragEnterEvent(QDragEnterEvent* event) {
  if (DropTarget(event->mimeData()).ok) event->acceptProposedAction();
}

void FrmOrvex::dragMoveEvent(QDragMoveEvent* event) {
  if (DropTarget(event->mimeData()).ok) event->acceptProposedAction();
}

void FrmOrvex::dropEvent(QDropEvent* event) {
  const OpenTarget target = DropTarget(event->mimeData());
  if (!target.ok) return;
  event->acceptProposedAction();
  OpenPath(target);
  RefreshCommands();
}

WindowPlacement FrmOrvex::Placement() const {
  // A maximised window is kept by the place it returns to.
  const QRect inside = isMaximized() ? normalGeometry() : geometry();
  return {inside.topLeft(), inside.size(), isMaximized()};
}

void FrmOrvex::RestorePlacement() {
  const std::optional<WindowPlacement> saved = ParsePlacement(
      m_State.m_Setting->GetValue(QString::fromLatin1(kWindowPlacementKey), QString()).toString());
  if (!saved) return;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  if (!PlacementFits(*saved, screens)) return;
  setGeometry(QRect(saved->position, saved->size));
  if (saved->maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

void FrmOrvex::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

void FrmOrvex::Unload() {
  if (m_Unloaded) return;
  m_Unloaded = true;
  m_Slides->Timer()->stop();
  m_ScreenSaver->SetHeld(false);
  if (SettingStore* store = m_State.m_Setting) {
    ViewerSettings settings;
    // Each value is read from the subsystem that owns it.
    settings.path = m_Folders->ListedPath();
    settings.view = m_Display->ViewMode();
    settings.loop = m_Slides->Loop();
    settings.time = m_Slides->Interval();
    settings.toolBar = !m_Ui.clbOrvex->isHidden();
    settings.pageBar = !m_Display->PageBar()->isHidden();
    settings.statusBar = !m_Ui.stbOrvex->isHidden();
    store->SetValue(QString::fromLatin1(kWindowPlacementKey), FormatPlacement(Placement()));
    // The old file stays whole when a save fails; the user is told why.
    if (!SaveSettings(*store, settings)) {
      std::fprintf(stderr, "%s: the settings could not be saved: %s\n",
                   qPrintable(QCoreApplication::applicationName()), qPrintable(store->LastError()));
    }
  }
  // Any window of ours still open goes with the main window.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (child->isWindow() && child->isVisible()) child->close();
  }
}

// ---------------------------------------------------------------------------
// Layout

bool FrmOrvex::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_Ui.client && event->type() == QEvent::Resize) Resize();
  return QMainWindow::eventFilter(watched, event);
}

void FrmOrvex::Resize() {
  // The band bar takes the full width first: a narrower window may wrap its
  // bands into another row, and the regions below go by its new height.
  const int width = m_Ui.client->width();
  if (m_Ui.clbOrvex->width() != width) {
    m_Ui.clbOrvex->setGeometry(0, 0, width, m_Ui.clbOrvex->BarHeight());
  }
  LayoutInput in;
  in.inner = m_Ui.client->size();
  in.bandVisible = !m_Ui.clbOrvex->isHidden();
  in.bandHeight = m_Ui.clbOrvex->BarHeight();
  in.pageVisible = !m_Display->PageBar()->isHidden();
  in.pageHeight = kPageBarHeight;
  in.statusVisible = !m_Ui.stbOrvex->isHidden();
  in.statusHeight = kStatusBarHeight;
  in.paneWidth = m_Folders->Pane()->width();
  const LayoutResult out = ComputeLayout(in);
  m_Ui.clbOrvex->setGeometry(out.band);
  m_Display->PageBar()->setGeometry(out.page);
  m_Ui.stbOrvex->setGeometry(out.status);
  if (out.pane) m_Folders->Pane()->setGeometry(*out.pane);
  if (out.frame) m_Display->Frame()->setGeometry(*out.frame);
  if (m_Display->ViewMode() == kViewFit && m_Display->ScalePanel()) {
    ShowPicture();
  } else if (m_Display->ScalePanel()) {
    // The other modes keep the picture; what was drawn for the old size is
    // drawn again for the new one.
    m_Display->RedrawForNewSize();
  }
}

// ---------------------------------------------------------------------------
// Viewer routines, each handed to the subsystem that owns it

void FrmOrvex::ShowPicture() { m_Display->ShowPicture(); }
void FrmOrvex::RefreshCommands() {
  if (!m_Started) return;
  m_Commands->RefreshCommands();
  m_Navigation->RefreshListMenu(!SlideRunning());
}
void FrmOrvex::BuildListMenu() { m_Navigation->BuildListMenu(); }
void FrmOrvex::ListFolder(const QString& path, const QString& selectKey) {
  m_Folders->ListFolder(path, selectKey);
}
void FrmOrvex::SetSlideMode(bool start) { m_Slides->SetSlideMode(start); }
void FrmOrvex::LockFolderPane(bool locked) { m_Folders->SetLocked(locked); }
void FrmOrvex::RunCommand(Command command) {
  const CommandDef& def = DefOf(command);
  switch (def.menu) {
    case MenuId::Folder:
      mnuF_Click(def.item);
      break;
    case MenuId::Move:
      mnuM_Click(def.item);
      break;
    case MenuId::View:
      mnuV_Click(def.item);
      break;
    case MenuId::Slide:
      mnuS_Click(def.item);
      break;
    case MenuId::Help:
      mnuH_Click(def.item);
      break;
    case MenuId::Popup:
      break;
  }
}
void FrmOrvex::SelectFolder(const QString& key) { m_Navigation->SelectFolder(key); }
void FrmOrvex::DeselectFolder() { m_Navigation->DeselectFolder(); }
bool FrmOrvex::FocusPictureSide() { return m_Navigation->FocusFiles(); }
bool FrmOrvex::FocusFolderPane() { return m_Folders->FocusPane(); }
void FrmOrvex::PopUpListMenu() { m_Navigation->PopUpListMenu(); }
void FrmOrvex::SetItemChecked(Command command, bool checked) {
  m_Ui.Item(command)->setChecked(checked);
}
void FrmOrvex::SetButtonChecked(Command command, bool checked) {
  m_Ui.Button(command)->setChecked(checked);
}
void FrmOrvex::SetBarVisible(Command bar, bool visible) {
  QWidget* widget = bar == Command::ToolBar   ? static_cast<QWidget*>(m_Ui.clbOrvex)
                    : bar == Command::PageBar ? static_cast<QWidget*>(m_Display->PageBar())
                                              : static_cast<QWidget*>(m_Ui.stbOrvex);
  widget->setVisible(visible);
}

int FrmOrvex::FileCount() const { return m_Navigation->Files()->ListCount(); }
int FrmOrvex::FileIndex() const { return m_Navigation->Files()->ListIndex(); }
bool FrmOrvex::FolderSelected() const { return m_Navigation->Files()->FolderSelected(); }
QString FrmOrvex::CurrentFileName() const { return m_Navigation->Files()->FileName(); }
QString FrmOrvex::CurrentFile() const { return m_Navigation->Files()->FullPath(); }
bool FrmOrvex::SlideMode() const { return m_Slides->SlideMode(); }
bool FrmOrvex::SlideRunning() const { return m_Slides->ShowState() == SlideShowState::Running; }
bool FrmOrvex::ParentListed() const { return m_Folders->ParentListed(); }
bool FrmOrvex::FolderPaneFocused() const { return m_Folders->PaneFocused(); }
bool FrmOrvex::ItemEnabled(MenuId menu, int index) const {
  return ItemMayRun(m_Ui.Items(menu), index);
}
bool FrmOrvex::ItemChecked(Command command) const { return m_Ui.Item(command)->isChecked(); }

void FrmOrvex::lsvFolder_ItemClick(QListWidgetItem* item) { m_Folders->lsvFolder_ItemClick(item); }
void FrmOrvex::mnuF_Click(int index) { m_Folders->mnuF_Click(index); }
void FrmOrvex::mnuM_Click(int index) { m_Navigation->mnuM_Click(index); }
void FrmOrvex::mnuV_Click(int index) { m_Display->mnuV_Click(index); }
void FrmOrvex::mnuS_Click(int index) { m_Slides->mnuS_Click(index); }
void FrmOrvex::mnuL_Click(int index) { m_Navigation->mnuL_Click(index); }
void FrmOrvex::mnuH_Click(int index) { m_Input->mnuH_Click(index); }
void FrmOrvex::mnuP_Click(int index) { m_Input->mnuP_Click(index); }
