/*
 * Builds the whole main menu in code: the controllers, nine panel canvases, a shared header and,
 * when a match was refused, a notice on top. BuildMainMenuScene creates the two menu controllers
 * first, because the panel builders bind buttons to them and write labels into their fields. Each
 * builder returns its canvas, which goes into the panel list at the index the panel stack uses.
 * Clicks reach the controllers through Ref handles that are tested at the press. Layout is in
 * canvas units, for a body of 1216 x 576 at the 1280 x 720 reference size.
 */
#include "menus/MainMenuScene.h"

#include <string>
#include <utility>

#include "ads/AdsCall.h"
#include "ads/AdsCallObject.h"
#include "ads/RewardedBtnClicked.h"
#include "audio/ButtonSound.h"
#include "audio/GameAudio.h"
#include "core/ApplicationController.h"
#include "core/DataController.h"
#include "core/LoadingController.h"
#include "core/MatchRefusal.h"
#include "core/SceneMngmtController.h"
#include "core/SetModeLevel.h"
#include "core/UiBuild.h"
#include "menus/CanvasFit.h"
#include "menus/ExitController.h"
#include "menus/InventoryController.h"
#include "menus/KeyBindingsList.h"
#include "menus/LevelThumbnail.h"
#include "menus/LevelMenuController.h"
#include "menus/MainMenuController.h"
#include "menus/MenuArt.h"
#include "menus/MenuController.h"
#include "menus/MenuWidgets.h"
#include "menus/ModeSelectController.h"
#include "menus/ModeSelectTransition.h"
#include "menus/OnPointerClickEvent.h"
#include "menus/RateUsController.h"
#include "menus/RewardGrants.h"
#include "menus/SettingsController.h"
#include "menus/SharedMenuController.h"
#include "menus/ShopController.h"
#include "platform/engine/Content.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace fps {

namespace {

using namespace menu_ui;
namespace art = menu_art;

/// Canvas units of the shared header at the top of the screen.
constexpr float kHeaderHeight = 112;
/// Height of every touch control: 48 dp and more on the phones we aim at.
constexpr float kTouch = 96;
// Panel i is sorted at 10 + i, which gives 10..18 for the nine panels. The refusal notice takes
// 20, and the header at 50 lies above them all. A new canvas has to pick its order with these in
// mind.
constexpr int kPanelOrderBase = 10;
constexpr int kHeaderOrder = 50;
// Backdrop for the dialog-like panels and the refusal notice, in place of the opaque menu backdrop
// colour that MakeMenuPanel uses by default.
constexpr Color kDialogShade{0.02f, 0.03f, 0.04f, 0.94f};
constexpr Color kTrack{0.1f, 0.12f, 0.14f, 1};
constexpr Color kDarkText{0.12f, 0.09f, 0.02f, 1};

/// Scrollbars: thickness in units and the handle's colour.
constexpr float kBarThickness = 20;
constexpr Color kHandle{0.42f, 0.47f, 0.53f, 1};

// What a panel builder works with: the canvas is returned for the panel list and carries the
// panel's controller, while the body is the area below the header that the controls are placed in.
struct Panel {
    Canvas* canvas;
    RectTransform* body;
};

/// Fades a scrollbar out while its list fits in view (a full-length handle says nothing).
class HideWhenNothingToScroll : public Behaviour {
protected:
    // The bar is hidden through the group's alpha and its object stays active, so Update keeps
    // running and can show the bar again when the list outgrows its view.
    void Awake() override { group_ = gameObject()->AddComponent<CanvasGroup>(); }
    void Update() override {
        Scrollbar* bar = GetComponent<Scrollbar>();
        // The limit sits a little under 1 so that rounding in the size does not leave a
        // full-length handle on screen.
        if (bar && group_) group_->alpha = bar->size() < 0.999f ? 1.0f : 0.0f;
    }

private:
    Ref<CanvasGroup> group_;
};

/// Frames the level card that PLAY starts (ApplicationController::SelectedLevel).
class LevelFocusFrames : public Behaviour {
public:
    std::vector<Ref<GameObject>> frames;

protected:
    void Update() override {
        for (size_t k = 0; k < frames.size(); ++k) {
            // Frames may be null, and SetActive is called only when the state differs, so an
            // unchanged selection costs one comparison per card. A SelectedLevel outside the list
            // leaves all the frames off.
            GameObject* f = frames[k].get();
            const bool on = static_cast<int>(k) == ApplicationController::SelectedLevel;
            if (f && f->activeSelf() != on) f->SetActive(on);
        }
    }
};

// Connects a button to a method without arguments. The closure keeps a Ref, not the raw pointer,
// and looks it up at each press, so a press does nothing when the target is no longer there.
// Methods that need an argument, such as a card number, are wired with their own OnClick closures
// instead.
template <class T>
void Bind(Button* button, T* target, void (T::*method)()) {
    Ref<T> ref(target);
    OnClick(button, [ref, method] {
        if (T* t = ref.get()) (t->*method)();
    });
}

// Depends on the caption being a direct child named "Title". When there is none the result is
// null, and the callers then leave the button's look as it is, without an error.
Text* TitleOf(Button* button) {
    Transform* t = button->transform()->Find("Title");
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}

/// Dark caption for a button on a light (gold) face.
void DarkTitle(Button* button) {
    if (Text* t = TitleOf(button)) {
        t->color = kDarkText;
        t->outline = false;
    }
}

// The body keeps 32 units free at the sides, 20 at the bottom and 112 + 12 = 124 at the top for
// the header. On a 1280 x 720 canvas that leaves 1216 x 576, the size the panel layouts below are
// computed for. CanvasFit keeps the canvas from getting smaller than that reference.
Panel MakeMenuPanel(const std::string& name, int index, Color backdrop = art::kBackdrop) {
    Canvas* canvas = MakeScreenCanvas(name, kPanelOrderBase + index, false);
    canvas->gameObject()->AddComponent<CanvasFit>();
    MakeImage(canvas, "Backdrop", Inset(0, 0, 0, 0), backdrop)->rectTransform()->bleedsIntoSafeMargin = true;
    RectTransform* body = MakeRect(canvas, "Body", Inset(32, 20, 32, kHeaderHeight + 12));
    return {canvas, body};
}

void MakeTitle(RectTransform* body, const std::string& text) {
    MakeText(body, "Title", At({0, 1}, {}, {640, 48}), text, 36, TextAnchor::MiddleLeft, Color::white, true);
}

// The button pops the stack and names no destination, so it returns to whichever panel lies
// beneath, however this one was opened.
Button* MakeBack(RectTransform* body, MainMenuController* main, const Place& place) {
    Button* back = MakeCard(body, "BackButton", place, "BACK", "", art::kNeutral, 28);
    Bind(back, main, &MainMenuController::RemoveLastPanelFormStack);
    return back;
}

Button* MakeBackBottomLeft(RectTransform* body, MainMenuController* main) {
    return MakeBack(body, main, At({0, 0}, {}, {220, kTouch}));
}

/// A dialog box in the middle of a modal panel.
UIImage* MakeDialog(Canvas* canvas, const std::string& question, const std::string& detail) {
    // The box leaves its lower part to the caller's two buttons: 32 + 270 + 56 + 270 + 32 = 660
    // units across. Buttons 96 high at 32 from the bottom end at 176 units from the box's top,
    // below the detail line, which ends at 144.
    UIImage* box = MakeImage(canvas, "Dialog", At({0.5f, 0.5f}, {0, -20}, {660, 320}), art::kCard);
    MakeText(box, "Question", At({0.5f, 1}, {0, -36}, {620, 60}), question, 36, TextAnchor::MiddleCenter,
             Color::white, true);
    Text* d = MakeText(box, "Detail", At({0.5f, 1}, {0, -100}, {620, 44}), detail, 20, TextAnchor::MiddleCenter,
                       art::kMuted);
    d->outline = false;
    return box;
}

/// A bar that shows a 0..100 stat: a slider the player cannot drag.
Slider* MakeStatBar(RectTransform* body, const std::string& name, const Place& place) {
    UIImage* track = MakeImage(body, name, place, kTrack);
    RectTransform* area = MakeRect(track, "Fill Area", Inset(0, 0, 0, 0));
    UIImage* fill = MakeImage(area, "Fill", Inset(0, 0, 0, 0), art::kGold);
    auto* bar = track->gameObject()->AddComponent<Slider>();
    bar->fillRect = fill->rectTransform();
    // The range equals that of the card stats, so the controller can write a stat as the value
    // without scaling: a Damage of 30 stands at 30 percent of the bar.
    bar->setMinValue(0);
    bar->setMaxValue(100);
    bar->setWholeNumbers(true);
    bar->interactable = false;
    bar->colors.disabledColor = Color::white;  // a read-only bar, not a dimmed one
    return bar;
}

/// A horizontal scroll view filling the body's width from `top` down, with
/// content `contentWidth` units wide, masked to the view, and a scrollbar under it.
ScrollRect* MakeHorizontalScroll(RectTransform* body, const std::string& name, float top, float height,
                                 float contentWidth, RectTransform*& content, Scrollbar*& bar) {
    // Anchored to both sides of the body with no extra width, so the view grows with a wider
    // screen while its height stays fixed.
    UIImage* view = MakeImage(body, name, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {0, height}}, Color{1, 1, 1, 0.03f});
    // The mask keeps the cards scrolled out of view from being drawn or pressed.
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    // Fixed to the view's left edge with its pivot there, so the first card starts at the left and
    // extra width runs out to the right. The content's width is set by the caller and does not
    // follow the cards; adding cards means passing a larger contentWidth.
    content = MakeRect(view, "Content", {{0, 0}, {0, 1}, {0, 0.5f}, {}, {contentWidth, 0}});
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;

    // The bar hangs from the body and not from the view, whose mask would cut it off. It starts 12
    // units below the view: with top 64 and height 280 its upper edge is at 356.
    UIImage* track =
        MakeImage(body, name + "bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -(top + height + 12)}, {0, kBarThickness}}, kTrack);
    RectTransform* slide = MakeRect(track, "Sliding Area", Inset(0, 0, 0, 0));
    UIImage* handle = MakeImage(slide, "Handle", Inset(0, 0, 0, 0), kHandle);
    bar = track->gameObject()->AddComponent<Scrollbar>();
    bar->handleRect = handle->rectTransform();
    bar->setTargetGraphic(handle);
    track->gameObject()->AddComponent<HideWhenNothingToScroll>();
    scroll->setHorizontalScrollbar(bar);
    return scroll;
}

// ---------------------------------------------------------------- header

SharedMenuController* BuildHeader() {
    // The header is a canvas of its own and is not in the panel list, so pushing and popping
    // panels leaves it on screen. For this reason each panel body starts below it.
    Canvas* header = MakeScreenCanvas("Header", kHeaderOrder, true);
    header->gameObject()->AddComponent<CanvasFit>();
    auto* shared = header->gameObject()->AddComponent<SharedMenuController>();
    UIImage* strip = MakeImage(header, "Strip", {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kHeaderHeight}}, art::kHeader);
    MakeText(strip, "Title", At({0, 0.5f}, {32, 0}, {420, 60}), "FRONTLINE", 36, TextAnchor::MiddleLeft, art::kGold,
             true);

    // Placed to the left of the shop button: that one ends 24 units from the right edge and is 156
    // wide, so it reaches to 180, and the badge begins 16 units further in at 196.
    UIImage* badge = MakeImage(strip, "CoinBadge", At({1, 0.5f}, {-196, 0}, {240, kTouch}), art::kCard);
    MakeImage(badge, "CoinIcon", At({0, 0.5f}, {12, 0}, {40, 40}), Color::white, art::Coin())->raycastTarget = false;
    shared->_CoinText = MakeText(badge, "CoinText", Inset(60, 0, 16, 0), "0", 30, TextAnchor::MiddleRight,
                                 Color::white, true);
    // The badge is a plain image without a Button, so it gets its own click component and click
    // sound. It opens the shop just as the button beside it does.
    auto* badgeClick = badge->gameObject()->AddComponent<OnPointerClickEvent>();
    Ref<SharedMenuController> ref(shared);
    badgeClick->OnClickEvent.Subscribe(badgeClick, [ref] {
        if (ref) ref->ShopBtnClick();
    });
    badge->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);

    Button* shop = MakeCard(strip, "ShopButton", At({1, 0.5f}, {-24, 0}, {156, kTouch}), "SHOP", "", art::kGold, 28);
    DarkTitle(shop);
    Bind(shop, shared, &SharedMenuController::ShopBtnClick);
    // Returned so that the scene builder can hand over the shop panel, which the header itself
    // does not know.
    return shared;
}

// ---------------------------------------------------------------- panels

// A view of a level behind the main menu's cards, darkened towards the
// bottom so the cards read; nothing when the picture is missing.
void MakeMenuBackground(Canvas* canvas) {
    // Looks up the image that MakeMenuPanel created under this name. The picture and the shade
    // become its children, which puts them over the plain colour but behind the body with its
    // cards. If the name changes there, the background stays plain without a message.
    Transform* backdrop = canvas->transform()->Find("Backdrop");
    Texture2DRef picture = LoadPicture(MenuBackgroundPath(ContentPath()));
    if (!backdrop || !picture) return;
    UIImage* view = MakeImage(backdrop->GetComponent<RectTransform>(), "Picture", Inset(0, 0, 0, 0), Color::white,
                              picture);
    view->raycastTarget = false;
    // Stretching to the backdrop alone would distort the picture on screens of another shape; this
    // component resizes it to cover the area at its own proportions.
    view->gameObject()->AddComponent<CoverParent>();
    // Made on the first call and shared when the menu is built again. Four columns are enough
    // because the alpha changes only from row to row.
    static const Texture2DRef shade = [] {
        auto t = std::make_shared<Texture2D>(4, 64);
        for (int y = 0; y < 64; ++y) {
            // Row 0 at the bottom gets alpha 0.82 and row 63 at the top 0.82 - 0.5 = 0.32, with an
            // even slope between them.
            const float a = 0.82f - 0.5f * static_cast<float>(y) / 63.0f;  // rows run from the bottom
            for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Color(art::kBackdrop.r, art::kBackdrop.g, art::kBackdrop.b, a));
        }
        // Without clamping, filtering at the upper and lower edges could blend the darkest row
        // with the lightest one.
        t->wrapMode = TextureWrapMode::Clamp;
        t->Apply();
        return t;
    }();
    // Created after the picture, so it is drawn over it. Like the picture it ignores pointer hits.
    MakeImage(backdrop->GetComponent<RectTransform>(), "Shade", Inset(0, 0, 0, 0), Color::white, shade)->raycastTarget =
        false;
}

/// A picture on a main-menu card that leaves the card's clicks to the card.
void CardPicture(Button* card, const char* name, const Place& place, const Texture2DRef& picture) {
    // A missing picture leaves the card with its captions only. Callers that want drawn art in its
    // place must choose it before the call, as the play card does.
    if (!picture) return;
    MakeImage(card->GetComponent<UIImage>(), name, place, Color::white, picture)->raycastTarget = false;
}

/// The weapon on the armory's card: the rifle most players reach for first.
constexpr int kArmoryCardWeapon = 1;

Canvas* BuildMainPanel(MenuController* menu) {
    Panel p = MakeMenuPanel("MainMenuPanel", MainMenuController::kMainPanel);
    MakeMenuBackground(p.canvas);
    RectTransform* body = p.body;

    // Top row, measured from the body's top centre: PLAY covers x -544..-104, ARMORY -80..220 and
    // SHOP 244..544. The gaps are 24 units, and the row is centred.
    Button* play = MakeCard(body, "PlayButton", At({0.5f, 1}, {-324, 0}, {440, 250}), "PLAY",
                            "Choose a mode and a level", art::kGo, 60);
    Bind(play, menu, &MenuController::PlayBtnClick);
    Button* inventory = MakeCard(body, "InventoryButton", At({0.5f, 1}, {70, 0}, {300, 250}), "ARMORY",
                                 "Pick and buy weapons", art::kNeutral, 34);
    Bind(inventory, menu, &MenuController::InventoryBtnClick);
    Button* shop = MakeCard(body, "ShopButton", At({0.5f, 1}, {394, 0}, {300, 250}), "SHOP", "Earn coin packs",
                            art::kNeutral, 34);
    Bind(shop, menu, &MenuController::ShopBtnClick);
    // The cards show what they open: a level, a weapon of the armory, coins.
    Texture2DRef level = LoadPicture(LevelThumbnailPath(ContentPath(), GameMode::compaign, 0));
    // Falls back to the drawn campaign landscape when the thumbnail of level 0 cannot be read; the
    // armory card below has no such substitute.
    CardPicture(play, "Picture", At({1, 0.5f}, {-16, 8}, {224, 126}), level ? level : art::ModeArt(GameMode::compaign));
    CardPicture(inventory, "Picture", At({0.5f, 0.5f}, {0, 4}, {272, 102}),
                LoadPicture(WeaponPicturePath(ContentPath(), kArmoryCardWeapon)));
    CardPicture(shop, "Picture", At({0.5f, 0.5f}, {-28, 4}, {150, 112}), art::CoinStack(3));
    CardPicture(shop, "VideoIcon", At({0.5f, 0.5f}, {84, 20}, {64, 48}), art::VideoIcon());

    // The second row starts at 250 + 16 = 266 units down and keeps the outer edges of the first:
    // -544..-244, -220..150 and 174..544. A change to one width means moving its neighbours too.
    Button* settings = MakeCard(body, "SettingsButton", At({0.5f, 1}, {-394, -266}, {300, 150}), "SETTINGS",
                                "Sound, graphics, controls", art::kCardAccent, 28);
    Bind(settings, menu, &MenuController::SettingBtnClick);
    CardPicture(settings, "Icon", At({1, 0.5f}, {-16, 6}, {56, 56}), art::Gear());

    Button* unlock = MakeCard(body, "UnlockAllButton", At({0.5f, 1}, {-35, -266}, {370, 150}), "UNLOCK ALL",
                              "Every level and weapon", art::kCardAccent, 28);
    Bind(unlock, menu, &MenuController::BuyAllGame);
    // Two buttons call BuyAllGame, this one and the one in the armory. Each hands its object and
    // its counter label to separate fields of MenuController, so a change to one usually concerns
    // the other.
    menu->UnlockAllGame = unlock->gameObject();
    menu->UnlockAllGameAd = MakeText(unlock, "Counter", At({1, 0.5f}, {-16, 0}, {110, 40}), "0 / 0", 26,
                                     TextAnchor::MiddleRight, art::kGold, true);
    CardPicture(unlock, "Icon", At({1, 0.5f}, {-96, 2}, {40, 40}), art::Padlock());

    Button* removeAds = MakeCard(body, "RemoveAdsButton", At({0.5f, 1}, {359, -266}, {370, 150}), "REMOVE ADS",
                                 "No more ad breaks", art::kCardAccent, 28);
    Bind(removeAds, menu, &MenuController::RemoveAds);
    menu->RemoveAdBtn = removeAds->gameObject();
    menu->RemoveAdAd = MakeText(removeAds, "Counter", At({1, 0.5f}, {-16, 0}, {110, 40}), "0 / 0", 26,
                                TextAnchor::MiddleRight, art::kGold, true);
    CardPicture(removeAds, "Icon", At({1, 0.5f}, {-96, 2}, {48, 36}), art::VideoIcon());

    Button* exit = MakeCard(body, "ExitButton", At({0, 0}, {}, {220, kTouch}), "EXIT", "", art::kDanger, 28);
    Bind(exit, menu, &MenuController::BackBtnClick);
    return p.canvas;
}

Canvas* BuildModePanel(MainMenuController* main) {
    Panel p = MakeMenuPanel("ModeSelectPanel", MainMenuController::kModePanel);
    auto* modes = p.canvas->gameObject()->AddComponent<ModeSelectController>();
    auto* transition = p.canvas->gameObject()->AddComponent<ModeSelectTransition>();
    MakeTitle(p.body, "SELECT MODE");

    // The position in this list is the GameMode number: the loop index is cast to GameMode for the
    // art and passed to both click handlers. The order must follow the enum.
    const char* names[4] = {"CAMPAIGN", "SNIPER", "ZOMBIE", "SURVIVAL"};
    const float width = 268, height = 310, gap = 24;
    for (int m = 0; m < 4; ++m) {
        // Centres four cards about the body's middle with a pitch of 292: mode 0 lies at -438 and
        // mode 3 at 438. Together they take 4 x 268 + 3 x 24 = 1144 of the 1216 units.
        float x = (static_cast<float>(m) - 1.5f) * (width + gap);
        // Pivot in the middle so the highlight grows evenly.
        Place place{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {x, -64 - height / 2}, {width, height}};
        UIImage* image = MakeImage(p.body, "Mode" + std::to_string(m), place, Color::white,
                                   art::ModeArt(static_cast<GameMode>(m)));
        auto* button = image->gameObject()->AddComponent<Button>();
        image->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);
        UIImage* strip = MakeImage(image, "NameStrip", {{0, 0}, {1, 0}, {0.5f, 0}, {}, {0, 60}},
                                   Color{0.02f, 0.03f, 0.04f, 0.75f});
        strip->raycastTarget = false;
        MakeText(strip, "Name", Inset(0, 0, 0, 0), names[m], 30, TextAnchor::MiddleCenter, Color::white, true);
        // The padlock is decoration on the zombie card. No controller receives a reference to it,
        // and pointer hits pass through to the card's button.
        if (static_cast<GameMode>(m) == GameMode::zombie) {
            MakeImage(image, "Padlock", At({1, 1}, {-12, -12}, {56, 56}), Color::white, art::Padlock())
                ->raycastTarget = false;
        }
        Ref<ModeSelectController> ms(modes);
        Ref<ModeSelectTransition> tr(transition);
        // Both components get the same press, the controller before the transition, and each is
        // tested separately, so one can work without the other.
        OnClick(button, [ms, tr, m] {
            if (ms) ms->ModeSelectOnBtnClick(m);
            if (tr) tr->OnButtonClick(m);
        });
        // Both lists are filled once per pass, so index m means the same mode in each.
        modes->ModeImages.emplace_back(image);
        transition->ModeButtons.emplace_back(button);
    }

    MakeBackBottomLeft(p.body, main);
    Button* play = MakeCard(p.body, "PlayButton", At({1, 0}, {}, {280, kTouch}), "PLAY", "", art::kGo, 34);
    Bind(play, modes, &ModeSelectController::PlayBtnClick);
    return p.canvas;
}

Canvas* BuildLevelPanel(MainMenuController* main) {
    Panel p = MakeMenuPanel("LevelSelectPanel", MainMenuController::kLevelPanel);
    auto* levels = p.canvas->gameObject()->AddComponent<LevelMenuController>();
    auto* focus = p.canvas->gameObject()->AddComponent<LevelFocusFrames>();
    MakeTitle(p.body, "SELECT LEVEL");

    const float width = 200, height = 256, gap = 24;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    // Room after the last card, so that the scroll position of a far level
    // (its number / 10) still shows that level's card whole.
    const float trailing = 100;
    // Each card brings one gap on its left, one more gap closes the row, and the trailing room
    // comes on top. Card k therefore starts at 24 + 224k, for example at 696 for k = 3.
    float contentWidth = kMenuLevelsPerMode * (width + gap) + gap + trailing;
    levels->scrollRect = MakeHorizontalScroll(p.body, "LevelScroll", 64, 280, contentWidth, content, bar);

    // The cards are created without a texture. LevelThumbnails fills them in its first Update,
    // since its remembered mode starts at -1, and again when the player changes the mode; the
    // panel itself is not rebuilt.
    auto* thumbnails = p.canvas->gameObject()->AddComponent<LevelThumbnails>();
    thumbnails->contentDir = ContentPath();
    for (int k = 0; k < kMenuLevelsPerMode; ++k) {
        Place place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {gap + static_cast<float>(k) * (width + gap), 0}, {width, height}};
        UIImage* face = MakeImage(content, "Level" + std::to_string(k), place, art::kNeutral);
        auto* button = face->gameObject()->AddComponent<Button>();
        face->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);
        // The place itself on top of the card, its number under it.
        UIImage* picture = MakeImage(face, "Picture", At({0.5f, 1}, {0, -8}, {width - 16, (width - 16) * 9 / 16}),
                                     Color::white);
        picture->raycastTarget = false;
        // Entry k must be the card of level k, because the position in this list is used as the
        // level number in the file name. The picture area is 184 x 103.5, the same 16:9 shape as
        // the thumbnails.
        thumbnails->pictures.emplace_back(picture);
        // Caption and number share one parent so that the level controller can show or hide both
        // through a single object, the entry in lockButtonsText.
        RectTransform* label = MakeRect(face, "Label", Inset(0, 0, 0, 0));
        MakeText(label, "Caption", At({0.5f, 1}, {0, -122}, {180, 30}), "LEVEL", 20, TextAnchor::MiddleCenter,
                 art::kMuted, true);
        // Levels count from 0 in the code and the saved data but from 1 on screen: card 0 reads 1.
        MakeText(label, "Number", At({0.5f, 0}, {0, 8}, {180, 96}), std::to_string(k + 1), 72,
                 TextAnchor::MiddleCenter, Color::white, true);
        GameObject* frame = MakeFrame(face, "Focus", 4, art::kGold);
        frame->SetActive(false);
        focus->frames.emplace_back(frame);
        // Created after the label and the picture, so it covers them. It carries a caption of its
        // own because the number under it is hidden while the level is locked.
        GameObject* lock = MakeLockOverlay(face, "Lock", 80);
        MakeText(lock->GetComponent<UIImage>(), "Caption", At({0.5f, 1}, {0, -20}, {180, 36}),
                 "LEVEL " + std::to_string(k + 1), 22, TextAnchor::MiddleCenter, art::kMuted, true);
        Ref<LevelMenuController> ref(levels);
        // The level number is copied into the closure, so each card keeps its own value after the
        // loop has moved on.
        OnClick(button, [ref, k] {
            if (ref) ref->OnClickSelectLevel(k);
        });
        // The three lists grow together, one entry per level. The unlock scan walks them in
        // parallel and stops with a report if a lock list is shorter than the buttons.
        levels->levelButtons.emplace_back(button);
        levels->lockButtons.emplace_back(lock);
        levels->lockButtonsText.emplace_back(label->gameObject());
    }

    MakeBackBottomLeft(p.body, main);
    Button* play = MakeCard(p.body, "PlayButton", At({1, 0}, {}, {280, kTouch}), "PLAY", "", art::kGo, 34);
    Bind(play, levels, &LevelMenuController::Play);
    return p.canvas;
}

Canvas* BuildInventoryPanel(MainMenuController* main, MenuController* menu, const std::vector<InventoryCard>& cards) {
    Panel p = MakeMenuPanel("InventoryPanel", MainMenuController::kInventoryPanel);
    auto* inv = p.canvas->gameObject()->AddComponent<InventoryController>();
    p.canvas->gameObject()->AddComponent<InventoryHandler>();
    RectTransform* body = p.body;
    MakeTitle(body, "ARMORY");
    MakeBack(body, main, At({1, 1}, {}, {180, kTouch}));
    Button* unlock = MakeCard(body, "UnlockAllButton", At({1, 1}, {-204, 0}, {260, kTouch}), "UNLOCK ALL", "",
                              art::kCardAccent, 24);
    // Moves the caption from its default place to the left, which keeps it clear of the counter at
    // the right end of the same button.
    if (Text* t = TitleOf(unlock)) t->alignment = TextAnchor::MiddleLeft;
    Bind(unlock, menu, &MenuController::BuyAllGame);
    menu->UnlockAllGameInventoryBtn = unlock->gameObject();
    menu->UnlockAllGameInventoryAd = MakeText(unlock, "Counter", At({1, 0.5f}, {-12, 0}, {90, 36}), "0 / 0", 22,
                                              TextAnchor::MiddleRight, art::kGold, true);

    inv->NameofWeapon = MakeText(body, "WeaponName", At({0, 1}, {0, -108}, {460, 48}), "", 34,
                                 TextAnchor::MiddleLeft, Color::white, true);
    UIImage* previewArea = MakeImage(body, "PreviewArea", At({0, 1}, {0, -164}, {460, 176}), art::kCard);
    previewArea->raycastTarget = false;

    // Ties a bar's object name and caption to the InventoryController field it fills. With the
    // member pointer one loop can assign five differently named fields, and a new stat needs a row
    // here as well as the field.
    struct Stat {
        const char* name;
        const char* caption;
        Ref<Slider> InventoryController::*bar;
    };
    const Stat stats[5] = {{"Damage", "DAMAGE", &InventoryController::Damage},
                           {"Accuracy", "ACCURACY", &InventoryController::Accuracy},
                           {"Handling", "HANDLING", &InventoryController::Handling},
                           {"Range", "RANGE", &InventoryController::Range},
                           {"RateOfFire", "FIRE RATE", &InventoryController::RateOfFire}};
    for (int s = 0; s < 5; ++s) {
        // Rows are 48 units apart, from -112 for the first to -304 for the fifth. The bar is 20
        // high beside a 40 high caption, so it sits 10 lower to share its middle line.
        float y = -112 - static_cast<float>(s) * 48;
        Text* caption = MakeText(body, std::string(stats[s].name) + "Label", At({0, 1}, {500, y}, {150, 40}),
                                 stats[s].caption, 18, TextAnchor::MiddleLeft, art::kMuted, true);
        caption->outline = false;
        inv->*(stats[s].bar) =
            MakeStatBar(body, std::string(stats[s].name) + "Bar", At({0, 1}, {656, y - 10}, {250, 20}));
    }

    Button* play = MakeCard(body, "PlayButton", At({1, 1}, {0, -108}, {240, kTouch}), "PLAY", "", art::kGo, 36);
    Bind(play, inv, &InventoryController::Play);
    // The price and BUY occupy exactly the places of the upgrade level and UPGRADE created below.
    // The two pairs must not be active together, and a change of position has to be made to both.
    inv->PriceText = MakeText(body, "PriceText", At({1, 1}, {0, -216}, {240, 44}), "0", 32, TextAnchor::MiddleRight,
                              art::kGold, true);
    // A child of the price text, so the coin disappears with the price when an owned card is
    // highlighted.
    MakeImage(inv->PriceText.get(), "CoinIcon", At({0, 0.5f}, {8, 0}, {36, 36}), Color::white, art::Coin())
        ->raycastTarget = false;
    Button* buy = MakeCard(body, "BuyButton", At({1, 1}, {0, -268}, {240, kTouch}), "BUY", "", art::kGold, 30);
    DarkTitle(buy);
    Bind(buy, inv, &InventoryController::BuyInventoryItem);
    inv->Buy = buy;
    // An owned card shows its upgrade level and the upgrade button where a locked one shows its price and BUY.
    inv->UpgradeLevelText = MakeText(body, "UpgradeLevelText", At({1, 1}, {0, -216}, {240, 44}), "LEVEL 1 / 5", 24,
                                     TextAnchor::MiddleRight, art::kGold, true);
    // The upgrade pair starts hidden; otherwise it would be drawn over the price and BUY until the
    // controller highlights a card and chooses between them.
    inv->UpgradeLevelText->gameObject()->SetActive(false);
    Button* upgrade =
        MakeCard(body, "UpgradeButton", At({1, 1}, {0, -268}, {240, kTouch}), "UPGRADE", "", art::kCardAccent, 28);
    Bind(upgrade, inv, &InventoryController::UpgradeSelected);
    upgrade->gameObject()->SetActive(false);
    inv->Upgrade = upgrade;

    const float cardWidth = 156, cardHeight = 124, gap = 12;
    int n = static_cast<int>(cards.size());
    for (int k = 0; k < n; ++k) {
        const InventoryCard& data = cards[static_cast<size_t>(k)];
        // The weapon's own model as drawn for the armory, else the card's drawn side view.
        std::shared_ptr<Texture2D> picture = LoadPicture(WeaponPicturePath(ContentPath(), data.weaponIndex));
        // Either way the card has a picture, since the side view is drawn from the card's own
        // rectangles and needs no file.
        if (!picture) picture = MakePreviewTexture(data.preview);

        // The previews of all the cards lie on top of each other in the same area, each of them
        // inactive at first. The controller activates the one for the highlighted card, found in
        // Items by the card's index.
        UIImage* preview = MakeImage(previewArea, "Preview" + std::to_string(k), Inset(20, 16, 20, 16), Color::white,
                                     picture);
        // Both sources have the same 8:3 shape (512 x 192 and 64 x 24), which this area does not,
        // so the picture is fitted inside it and not stretched.
        preview->preserveAspect = true;
        preview->raycastTarget = false;
        preview->gameObject()->SetActive(false);
        inv->Items.emplace_back(preview->gameObject());

        // Centres any number of cards: with seven, the pitch of 168 puts them at -504..504 and the
        // row is 1164 wide; with two, they stand at -84 and 84.
        float x = (static_cast<float>(k) - static_cast<float>(n - 1) / 2) * (cardWidth + gap);
        UIImage* face = MakeImage(body, "Card" + std::to_string(k), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 0},
                                                                      {cardWidth, cardHeight}},
                                  art::kCard);
        auto* button = face->gameObject()->AddComponent<Button>();
        face->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);
        // Uses the same texture object as the large preview. The 136 x 51 box is 8:3 too, so the
        // picture fills it without empty bands.
        MakeImage(face, "Icon", At({0.5f, 1}, {0, -10}, {136, 51}), Color::white, picture)->preserveAspect = true;
        MakeText(face, "Name", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {-12, 30}}, data.name, 14,
                 TextAnchor::MiddleCenter, Color::white, true);
        GameObject* frame = MakeFrame(face, "Selected", 4, art::kGold);
        frame->SetActive(false);
        // The lock shades the picture and leaves the name readable under it; the price sits above the name.
        GameObject* lock = MakeLockOverlay(face, "Lock", 36);
        // The name occupies 6..36 units from the card's bottom, so the overlay's lower edge is
        // raised to 36.
        lock->GetComponent<RectTransform>()->setOffsetMin({0, 36});
        // Lifted by 12 to make room for the price, which takes 4..30 from the overlay's bottom.
        // The child is used without a test, so MakeLockOverlay has to provide one named "Padlock".
        lock->transform()->Find("Padlock")->gameObject()->GetComponent<RectTransform>()->anchoredPosition = {0, 12};
        MakeText(lock->GetComponent<UIImage>(), "Price", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 26}},
                 std::to_string(data.price), 18, TextAnchor::MiddleCenter, art::kGold, true);

        Ref<InventoryController> ref(inv);
        OnClick(button, [ref, k] {
            if (ref) ref->SelectInventoryItem(k);
        });

        // The position of a card in the list becomes its item number in the saved keys. Reordering
        // the cards file therefore gives saved ownership and upgrades to other cards.
        InventoryItem item;
        item.selectedImage = frame;
        item.inventoryItemlockButtons = lock;
        item.nameOfInventory = data.name;
        item.price = data.price;
        item.Damage = data.Damage;
        item.Accuracy = data.Accuracy;
        item.Handling = data.Handling;
        item.Range = data.Range;
        item.RateOfFire = data.RateOfFire;
        item.unlockByDefault = data.unlockByDefault;
        // Separate from the item number: this one picks the weapon in the match, so card 2 may
        // well stand for weapon 5.
        item.WeaponIndex = data.weaponIndex;
        inv->InventoryItems.push_back(item);
    }
    return p.canvas;
}

/// A section caption on the settings panel, top-left pivot at `x`, `y` from the body's top centre.
Text* MakeCaption(RectTransform* body, const std::string& name, float x, float y, float width,
                  const std::string& text) {
    // As high as a touch control, so that the vertically centred text lines up with the buttons
    // and sliders placed at the same y.
    Place place{{0.5f, 1}, {0.5f, 1}, {0, 1}, {x, y}, {width, kTouch}};
    return MakeText(body, name, place, text, 24, TextAnchor::MiddleLeft, Color::white, true);
}

Canvas* BuildSettingsPanel() {
    Panel p = MakeMenuPanel("SettingsPanel", MainMenuController::kSettingsPanel);
    auto* settings = p.canvas->gameObject()->AddComponent<SettingsController>();
    MakeTitle(p.body, "SETTINGS");
    Ref<SettingsController> ref(settings);
    // Two columns about the body's centre (x in units from it): the sound and
    // look sliders and the bullet cam on the left, graphics and the controls
    // list on the right; RESET and SAVE in the bottom corners.
    const float left = -608, right = 24, rowStep = 104, top = -64, captionWidth = 200, step = kTouch;
    // Places by the top-left corner, with x counted from the body's middle and y from its top. The
    // left column spans -608..0 and the right one 24..608, exactly the width of the reference
    // body.
    auto at = [](float x, float y, float w, float h) { return Place{{0.5f, 1}, {0.5f, 1}, {0, 1}, {x, y}, {w, h}}; };

    struct Row {
        const char* name;
        const char* caption;
        float min, max;
        Ref<Slider> SettingsController::*slider;
    };
    // Effects and music run from 0 to 1, so they can be turned fully down. The look speed starts
    // at 0.1, so its slider cannot reach zero.
    const Row rows[3] = {{"Effects", "EFFECTS", 0, 1, &SettingsController::SoundSlider},
                         {"Music", "MUSIC", 0, 1, &SettingsController::MusicSlider},
                         {"Sensitivity", "LOOK SPEED", 0.1f, 2.0f, &SettingsController::SensitivitySlider}};
    for (int r = 0; r < 3; ++r) {
        // The rows start at -64, -168 and -272, and the bullet cam follows at -376. That last row
        // ends at -472, just 8 units above the bottom buttons on a 576 high body, so a further row
        // does not fit.
        const float y = top - static_cast<float>(r) * rowStep;
        std::string name = rows[r].name;
        MakeCaption(p.body, name + "Label", left, y, captionWidth, rows[r].caption);
        const float x = left + captionWidth + 8;
        Button* down =
            MakeCard(p.body, name + "DecreaseButton", at(x, y, step, kTouch), "-", "", art::kNeutral, 40);
        // The slider takes what the caption and two step buttons leave: 600 - 200 - 192 - 24 = 184
        // units. It covers -296..-112, between the minus button ending at -304 and the plus button
        // starting at -96.
        Slider* slider = MakeTouchSlider(p.body, name + "Slider", at(x + step + 8, y, 600 - captionWidth - 2 * step - 24, kTouch),
                                         rows[r].min, rows[r].max);
        Button* up = MakeCard(p.body, name + "IncreaseButton", at(left + 608 - step, y, step, kTouch), "+", "",
                              art::kNeutral, 40);
        // Stored in the controller's field before any callback is connected, so a change that
        // arrives later can be matched against a field already set.
        settings->*(rows[r].slider) = slider;

        Ref<Slider> s(slider);
        // Passes the slider itself and drops the reported value, so one controller method serves
        // all three sliders. The subscription comes after the range was set, so setting the range
        // does not reach the controller.
        slider->onValueChanged.Subscribe(slider, [ref, s](float) {
            if (ref && s) ref->SliderValueChange(s.get());
        });
        OnClick(down, [ref, s] {
            if (ref && s) ref->DecreaseValue(s.get());
        });
        OnClick(up, [ref, s] {
            if (ref && s) ref->IncreaseValue(s.get());
        });
    }

    // Bullet cam: a switch whose green knob sits on the right while it is on.
    const float camY = top - 3 * rowStep;
    MakeCaption(p.body, "BulletCamLabel", left, camY, captionWidth, "BULLET CAM");
    UIImage* pill = MakeImage(p.body, "BulletCamToggle", at(left + captionWidth + 8, camY, 184, kTouch), kTrack);
    auto* toggle = pill->gameObject()->AddComponent<Toggle>();
    pill->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);
    // Fills the right half of the pill with 8 units of margin on the right, above and below, which
    // makes it 84 x 80. The state text has the left half, so neither covers the other.
    UIImage* knob = MakeImage(pill, "Knob", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {-4, 0}, {-8, -16}}, art::kGo);
    knob->raycastTarget = false;
    // The toggle shows this graphic while it is on and hides it while off; the knob does not slide
    // across.
    toggle->graphic = knob;
    toggle->setTargetGraphic(pill);
    settings->BulletCamToggle = toggle;
    settings->BulletCamLabel = MakeText(pill, "State", {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {0, 0}}, "ON", 26,
                                        TextAnchor::MiddleCenter, Color::white, true);
    MakeText(p.body, "BulletCamHint", at(left + captionWidth + 208, camY, 192, kTouch), "Slow-motion view of long shots", 16,
             TextAnchor::MiddleLeft, art::kMuted)
        ->outline = false;
    // Unlike the sliders, the switch hands its new state to the controller directly.
    toggle->onValueChanged.Subscribe(toggle, [ref](bool on) {
        if (ref) ref->BulletCamChanged(on);
    });

    // Graphics quality: three buttons, the chosen one lit.
    MakeCaption(p.body, "GraphicsLabel", right, top, 160, "GRAPHICS");
    const char* qualities[3] = {"LOW", "MEDIUM", "HIGH"};
    const char* qualityNames[3] = {"QualityLow", "QualityMedium", "QualityHigh"};
    for (int q = 0; q < 3; ++q) {
        Button* b = MakeCard(p.body, qualityNames[q],
                             at(right + 168 + static_cast<float>(q) * 140, top, 132, kTouch), qualities[q], "",
                             art::kNeutral, 22);
        // The index is the quality number given to SetGraphicsQuality: 0 low, 1 medium, 2 high.
        // The buttons stand 140 apart from x = 192 and the last ends at 604, inside the column's
        // edge at 608.
        settings->QualityButtons[static_cast<size_t>(q)] = b;
        OnClick(b, [ref, q] {
            if (ref) ref->SetGraphicsQuality(q);
        });
    }

    // The controls in use, read-only: a masked list that scrolls up and down.
    const float listTop = top - rowStep - 44, listHeight = 260, rowHeight = 34, barWidth = kBarThickness;
    // Captions are made 96 high to match a control; this one heads a list and is cut to 44. The
    // list begins right under it at -212 and with its 260 units ends at -472, level with the left
    // column.
    MakeCaption(p.body, "ControlsLabel", right, top - rowStep, 200, "CONTROLS")->rectTransform()->sizeDelta.y = 44;
    Text* hint = MakeText(p.body, "ControlsHint", at(right + 200, top - rowStep, 384, 44),
                          "Rebind in input.json in the data folder", 16, TextAnchor::MiddleRight, art::kMuted);
    hint->outline = false;
    UIImage* view = MakeImage(p.body, "ControlsList", at(right, listTop, 584 - barWidth - 8, listHeight),
                              Color{1, 1, 1, 0.03f});
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // Read once while the panel is built, so the list shows the bindings in use at that moment and
    // changes with the next build of the menu.
    const std::vector<KeyBindingLine> lines = DescribeBindings(CurrentInputBindings());
    // The extra 8 units give 4 above the first row and 4 below the last. Ten bindings need 348
    // units, of which the view shows 260.
    const float contentHeight = static_cast<float>(lines.size()) * rowHeight + 8;
    // Hung from the view's top edge with its pivot there, so a longer list grows downwards and row
    // 0 stays first.
    RectTransform* content = MakeRect(view, "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {}, {0, contentHeight}});
    scroll->content = content;
    for (size_t k = 0; k < lines.size(); ++k) {
        const float y = -4 - static_cast<float>(k) * rowHeight;
        RectTransform* row = MakeRect(content, "Row" + std::to_string(k), {{0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, rowHeight}});
        Text* action = MakeText(row, "Action", {{0, 0}, {0, 1}, {0, 0.5f}, {12, 0}, {190, 0}}, lines[k].action, 17,
                                TextAnchor::MiddleLeft, art::kMuted);
        action->outline = false;
        // Starts at 206, after the action column that ends at 202, and is 214 narrower than the
        // row, which leaves 8 units free on the right.
        Text* inputs = MakeText(row, "Inputs", {{0, 0}, {1, 1}, {0, 0.5f}, {206, 0}, {-214, 0}}, lines[k].inputs, 17,
                                TextAnchor::MiddleLeft, Color::white);
        inputs->outline = false;
    }
    // Beside the view and outside its mask. The view was made 20 + 8 units narrower than the
    // column to leave this room.
    UIImage* track = MakeImage(p.body, "ControlsListbar", at(right + 584 - barWidth, listTop, barWidth, listHeight), kTrack);
    RectTransform* slide = MakeRect(track, "Sliding Area", Inset(0, 0, 0, 0));
    UIImage* handle = MakeImage(slide, "Handle", Inset(0, 0, 0, 0), kHandle);
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    // The vertical scroll position counts from 0 at the bottom to 1 at the top, so the bar has to
    // run the same way; the other direction would move the handle against the list.
    bar->direction = ScrollbarDirection::BottomToTop;
    track->gameObject()->AddComponent<HideWhenNothingToScroll>();
    bar->handleRect = handle->rectTransform();
    bar->setTargetGraphic(handle);
    scroll->setVerticalScrollbar(bar);
    scroll->setVerticalNormalizedPosition(1);  // the list starts at its top

    Button* reset = MakeCard(p.body, "ResetButton", At({0, 0}, {}, {220, kTouch}), "RESET", "", art::kNeutral, 28);
    Bind(reset, settings, &SettingsController::Reset);
    Button* save = MakeCard(p.body, "SaveButton", At({1, 0}, {}, {220, kTouch}), "SAVE", "", art::kGo, 30);
    Bind(save, settings, &SettingsController::Save);
    return p.canvas;
}

// The controller sits on the panel's own canvas and is filled with nothing here: both answers are
// methods without arguments, bound straight to the buttons.
Canvas* BuildExitPanel() {
    Panel p = MakeMenuPanel("ExitPanel", MainMenuController::kExitPanel, kDialogShade);
    auto* exit = p.canvas->gameObject()->AddComponent<ExitController>();
    UIImage* box = MakeDialog(p.canvas, "LEAVE THE GAME?", "Your progress is saved.");
    Button* no = MakeCard(box, "NoButton", At({0, 0}, {32, 32}, {270, kTouch}), "NO", "", art::kNeutral, 32);
    Bind(no, exit, &ExitController::No);
    Button* yes = MakeCard(box, "YesButton", At({1, 0}, {-32, 32}, {270, kTouch}), "YES", "", art::kDanger, 32);
    Bind(yes, exit, &ExitController::Yes);
    return p.canvas;
}

// Lines of at most `width` characters, broken at spaces (or inside a word
// longer than a line).
std::vector<std::string> WrapText(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        // Takes one word at a time. With width 5, "abc defgh ij" gives "abc", "defgh" and "ij",
        // because joining any two of them would pass the limit. Leading spaces vanish, as an empty
        // word on an empty line adds nothing.
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        // May step one past the end after the last word, which the loop condition handles.
        i = end + 1;
        // Cuts a word that cannot fit on any line: with width 4, "ab cdefghi" gives "ab", "cdef"
        // and "ghi". The width must be at least 1, since each pass removes that many characters
        // from the word.
        while (word.size() > width) {
            // The exchange moves the text out and leaves the line as a known empty string; a plain
            // move would leave its content unspecified.
            if (!line.empty()) lines.push_back(std::exchange(line, std::string()));
            lines.push_back(word.substr(0, width));
            word.erase(0, width);
        }
        // The 1 counts the space that would join the word to the line, so a line that comes out at
        // exactly the width is still accepted.
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::exchange(line, std::string()));
        if (!line.empty()) line += ' ';
        line += word;
    }
    // Stores the last, unfinished line. An empty text has none, so it gives an empty list.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Why the match just asked for could not start, over the menu until OK.
void BuildRefusalNotice(const std::string& message) {
    constexpr std::size_t kLineChars = 80;
    constexpr std::size_t kMaxLines = 8;
    std::vector<std::string> lines = WrapText(message, kLineChars);
    // Limits the notice to eight lines of message, which keeps the box on the screen. The marker
    // is added after the cut and can make the eighth line a few characters longer than the others.
    if (lines.size() > kMaxLines) {
        lines.resize(kMaxLines);
        lines.back() += " ...";
    }
    // Sorted at 10 + 9 + 1 = 20, in front of every panel. It is not in the panel list, so the
    // stack neither shows nor hides it, and closing it leaves the menu beneath as it was.
    Canvas* canvas = MakeScreenCanvas("MatchRefusedNotice", kPanelOrderBase + MainMenuController::kPanelCount + 1, true);
    canvas->gameObject()->AddComponent<CanvasFit>();
    MakeImage(canvas, "Backdrop", Inset(0, 0, 0, 0), kDialogShade);
    const float lineHeight = 30;
    // The 230 covers the title down to 104 and the button's 28 + 96 from the bottom, with 2 units
    // to spare. Three lines make a box 320 high, and the full eight make 470, within the 720 of
    // the canvas.
    const float height = 230 + lineHeight * static_cast<float>(lines.size());
    UIImage* box = MakeImage(canvas, "Dialog", At({0.5f, 0.5f}, {0, 0}, {1000, height}), art::kCard);
    MakeText(box, "Title", At({0.5f, 1}, {0, -36}, {940, 60}), "THIS MATCH CANNOT START", 36, TextAnchor::MiddleCenter,
             Color::white, true);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        Text* t = MakeText(box, "Message" + std::to_string(k),
                           At({0.5f, 1}, {0, -104 - lineHeight * static_cast<float>(k)}, {940, lineHeight}), lines[k], 20,
                           TextAnchor::MiddleCenter, art::kMuted);
        t->outline = false;
    }
    Button* ok = MakeCard(box, "OkButton", At({0.5f, 0}, {0, 28}, {270, kTouch}), "OK", "", art::kNeutral, 32);
    GameObject* notice = canvas->gameObject();
    // Closing switches the notice off and does not destroy it. The closure holds a Ref, as the
    // button belongs to the object it switches off.
    OnClick(ok, [notice = Ref<GameObject>(notice)] {
        if (notice) notice->SetActive(false);
    });
}

Canvas* BuildShopPanel(MainMenuController* main, const MainMenuSceneOptions& options) {
    Panel p = MakeMenuPanel("ShopPanel", MainMenuController::kShopPanel);
    auto* shop = p.canvas->gameObject()->AddComponent<ShopController>();
    // How many videos each pack asks for comes from the scene options; entry 0 belongs to pack 1,
    // and so on.
    shop->maxGold1Ad = options.maxGoldAd[0];
    shop->maxGold2Ad = options.maxGoldAd[1];
    shop->maxGold3Ad = options.maxGoldAd[2];
    shop->maxGold4Ad = options.maxGoldAd[3];
    MakeTitle(p.body, "SHOP");

    // The free coins first, then the packs: three cards and a good part of
    // the fourth show on the reference screen, so the list reads as one to
    // scroll; wider phones show more.
    const float width = 320, height = 280, gap = 24;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    // One free card and four packs: 5 x 344 + 24 = 1744 units of content. A 1216 wide view shows
    // three whole cards up to 1056 and then half of the fourth.
    MakeHorizontalScroll(p.body, "PackScroll", 64, 300, 5 * (width + gap) + gap, content, bar);
    shop->_Shopslider = bar;

    // A card of the list: the coins it pays over a pile of coin art, the
    // video that pays them in the top corner.
    auto packCard = [&](const std::string& name, int slot, const std::string& amount, const char* caption,
                        int tier) {
        // Slot 0 starts at 24 and each further slot 344 to the right. The slot is given apart from
        // the art tier, so a card can move without changing its heap.
        const float x = gap + static_cast<float>(slot) * (width + gap);
        Place place{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, height}};
        UIImage* face = MakeImage(content, name, place, art::kCard);
        // The button has no action yet. The free card gets its action from a RewardedBtnClicked
        // component and the packs from Bind, so a new kind of card must bring one of the two.
        face->gameObject()->AddComponent<Button>();
        face->gameObject()->AddComponent<ButtonSound>(AudioLibrary::ButtonClick, false);
        MakeImage(face, "Shine", At({0.5f, 1}, {}, {width, 120}), art::kCardAccent)->raycastTarget = false;
        MakeImage(face, "CoinIcon", At({0.5f, 1}, {0, -10}, {128, 96}), Color::white, art::CoinStack(tier))
            ->raycastTarget = false;
        MakeImage(face, "VideoIcon", At({1, 1}, {-12, -12}, {56, 42}), Color::white, art::VideoIcon())
            ->raycastTarget = false;
        MakeText(face, "Amount", At({0.5f, 1}, {0, -104}, {290, 52}), amount, 44, TextAnchor::MiddleCenter,
                 art::kGold, true);
        MakeText(face, "Coins", At({0.5f, 1}, {0, -152}, {290, 28}), caption, 20, TextAnchor::MiddleCenter,
                 art::kMuted, true)
            ->outline = false;
        return face;
    };

    // Every watched video pays the free coins at once.
    {
        // The amount is taken from the ad code's constant, so the card cannot advertise a
        // different sum than that constant holds.
        UIImage* face = packCard("FreeCoins", 0, "+" + std::to_string(AdsCall::kFreeCashCoins), "FREE COINS", 0);
        // This card is not bound to the ShopController; its trigger selects the free-cash reward
        // instead.
        face->gameObject()->AddComponent<RewardedBtnClicked>()->Triggers = RewardTriggers::FreeCash;
        UIImage* watch = MakeImage(face, "Watch", At({0.5f, 0}, {0, 16}, {292, 64}), art::kGo);
        watch->raycastTarget = false;
        MakeImage(watch, "VideoIcon", At({0, 0.5f}, {14, 0}, {48, 36}), Color::white, art::VideoIcon())
            ->raycastTarget = false;
        MakeText(watch, "Hint", Inset(64, 0, 6, 0), "WATCH A VIDEO", 22, TextAnchor::MiddleCenter, Color::white,
                 true);
    }

    // These two tables and ShopController::kPackCoins are read with the same index. For k = 0 the
    // card gets Gold1Ad, BuyCash1 and the first coin amount, so the order must agree in all three
    // or a card would sell another pack.
    Ref<Text> ShopController::*labels[4] = {&ShopController::Gold1Ad, &ShopController::Gold2Ad,
                                            &ShopController::Gold3Ad, &ShopController::Gold4Ad};
    void (ShopController::*buys[4])() = {&ShopController::BuyCash1, &ShopController::BuyCash2,
                                         &ShopController::BuyCash3, &ShopController::BuyCash4};
    for (int k = 0; k < 4; ++k) {
        // After the free coins; a bigger pack, a bigger heap.
        UIImage* face = packCard("Pack" + std::to_string(k + 1), k + 1, std::to_string(ShopController::kPackCoins[k]),
                                 "COINS", k + 1);
        // Present on every card, because packCard adds it.
        auto* button = face->gameObject()->GetComponent<Button>();
        shop->*(labels[k]) = MakeText(face, "Counter", At({0.5f, 0}, {0, 48}, {220, 40}), "0 / 0", 28,
                                      TextAnchor::MiddleCenter, Color::white, true);
        MakeText(face, "Hint", At({0.5f, 0}, {0, 14}, {290, 30}), "WATCH VIDEOS TO EARN", 16,
                 TextAnchor::MiddleCenter, art::kMuted)
            ->outline = false;
        Bind(button, shop, buys[k]);
    }
    MakeBackBottomLeft(p.body, main);
    return p.canvas;
}

// Fills index 7, which the panel stack does not push, so that the not-enough-coins panel keeps its
// index 8.
Canvas* BuildRateUsPanel() {
    Panel p = MakeMenuPanel("RateUsPanel", MainMenuController::kUnusedPanel, kDialogShade);
    auto* rate = p.canvas->gameObject()->AddComponent<RateUsController>();
    // The dialog has a parent of its own under the canvas, so the controller can fade it through
    // one group while the backdrop is unaffected. With alpha 0 it starts out invisible.
    RectTransform* overlay = MakeRect(p.canvas, "RateUs", Inset(0, 0, 0, 0));
    auto* group = overlay->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    rate->containerGO = group;
    UIImage* box = MakeImage(overlay, "Dialog", At({0.5f, 0.5f}, {0, -20}, {660, 320}), art::kCard);
    MakeText(box, "Question", At({0.5f, 1}, {0, -36}, {620, 60}), "ENJOYING FRONTLINE?", 36, TextAnchor::MiddleCenter,
             Color::white, true);
    MakeText(box, "Detail", At({0.5f, 1}, {0, -100}, {620, 44}), "A rating helps other players find us.", 20,
             TextAnchor::MiddleCenter, art::kMuted)
        ->outline = false;
    Button* later = MakeCard(box, "LaterButton", At({0, 0}, {32, 32}, {270, kTouch}), "LATER", "", art::kNeutral, 30);
    Bind(later, rate, &RateUsController::hide);
    Button* rateButton = MakeCard(box, "RateButton", At({1, 0}, {-32, 32}, {270, kTouch}), "RATE", "", art::kGo, 30);
    Bind(rateButton, rate, &RateUsController::hide);
    return p.canvas;
}

Canvas* BuildNotEnoughCoinsPanel(MainMenuController* main, MenuController* menu) {
    Panel p = MakeMenuPanel("NotEnoughCoinsPanel", MainMenuController::kNotEnoughCoinsPanel, kDialogShade);
    UIImage* box = MakeDialog(p.canvas, "NOT ENOUGH COINS", "Win matches or visit the shop to earn more.");
    Button* ok = MakeCard(box, "OkButton", At({0, 0}, {32, 32}, {270, kTouch}), "OK", "", art::kNeutral, 32);
    // Pops this panel, so a player who could not afford a weapon is back in the armory with the
    // same card highlighted.
    Bind(ok, main, &MainMenuController::RemoveLastPanelFormStack);
    Button* shop = MakeCard(box, "ShopButton", At({1, 0}, {-32, 32}, {270, kTouch}), "GET COINS", "", art::kGold, 30);
    DarkTitle(shop);
    Bind(shop, menu, &MenuController::ShopBtnClick);
    return p.canvas;
}

}  // namespace

// Tries three sources in turn: cards passed by the caller, which are used unchecked, then the
// file, then the free pistol. The result therefore holds at least one card, which the armory and
// the play button rely on.
std::vector<InventoryCard> ResolveMenuCards(const MainMenuSceneOptions& options) {
    if (!options.cards.empty()) return options.cards;
    std::filesystem::path file = options.cardsFile.empty() ? DefaultInventoryCardsPath() : options.cardsFile;
    InventoryCardsResult loaded = LoadInventoryCards(file);
    // One bad field, such as a negative price in a single card, fails the whole file: each problem
    // is logged and the armory offers only the pistol. A file that gives no cards and no errors
    // takes the same way.
    if (loaded.ok()) return loaded.cards;
    for (const std::string& e : loaded.errors) Debug::LogError(e);
    Debug::LogError("The weapon cards could not be loaded; the armory offers the pistol only");
    return {FallbackInventoryCard()};
}

void BuildMainMenuScene(const MainMenuSceneOptions& options) {
    InstallRewardGrants();
    AddGameState();
    // Only when the caller asks for a certain mode and level; without a selection no such object
    // is created.
    if (options.selection) {
        GameObject::Create("SetModeLevel")->AddComponent<SetModeLevel>(options.selection->mode, options.selection->level);
    }
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    AddMenuSound();
    AddAdsCall();

    GameObject* controllers = GameObject::Create("MenuControllers");
    auto* main = controllers->AddComponent<MainMenuController>();
    // Only a recipe at this point. The function runs when MainMenuController instantiates the
    // template, which it does if no scene loader is loaded yet.
    main->DontDestroyTemplate = Prefab{"SceneManager", [](GameObject& root) {
                                           root.AddComponent<SceneMngmtController>();
                                       }};
    // Must exist before the panels are built: the main and armory builders store their buttons and
    // counters in its fields.
    auto* menu = controllers->AddComponent<MenuController>();
    menu->maxUnlockAllGameAd = options.maxUnlockAllGameAd;
    menu->maxRemoveAd = options.maxRemoveAd;

    std::vector<InventoryCard> cards = ResolveMenuCards(options);
    // Sized first because the builders' results are assigned by index. The constants and not the
    // order of these lines decide where a panel goes.
    main->panels.resize(MainMenuController::kPanelCount);
    main->panels[MainMenuController::kMainPanel] = BuildMainPanel(menu);
    main->panels[MainMenuController::kModePanel] = BuildModePanel(main);
    main->panels[MainMenuController::kLevelPanel] = BuildLevelPanel(main);
    main->panels[MainMenuController::kInventoryPanel] = BuildInventoryPanel(main, menu, cards);
    main->panels[MainMenuController::kSettingsPanel] = BuildSettingsPanel();
    main->panels[MainMenuController::kExitPanel] = BuildExitPanel();
    main->panels[MainMenuController::kShopPanel] = BuildShopPanel(main, options);
    main->panels[MainMenuController::kUnusedPanel] = BuildRateUsPanel();
    main->panels[MainMenuController::kNotEnoughCoinsPanel] = BuildNotEnoughCoinsPanel(main, menu);

    SharedMenuController* shared = BuildHeader();
    // The header's shop button needs the shop panel, so this link is made once both have been
    // built.
    shared->containerGO = main->panels[MainMenuController::kShopPanel];

    AddLoadingScreen();
    // Asked for once per build of the menu, after the panels and the loading screen exist. An
    // empty message means that there is nothing to report, and no notice is created.
    if (const std::string refused = MatchRefusal::Take(); !refused.empty()) BuildRefusalNotice(refused);
}

// Carries over just the selection; the other menu options keep their defaults. The argument's type
// selects the overload above, so the call does not come back here.
void BuildMainMenuScene(const MenuSceneOptions& options) {
    MainMenuSceneOptions o;
    o.selection = options.selection;
    BuildMainMenuScene(o);
}

}  // namespace fps
