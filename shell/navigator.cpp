#include "shell/navigator.hpp"
#include "format/words.hpp"

#include <algorithm>

#include "shell/mywin.hpp"

namespace scorvane {

// One screen object, or one road of the window's own screens, laid over what
// was in front.
struct Navigator::Layer {
    std::unique_ptr<Screen> screen;  // none: a road of the window's own screens
    PanelRef panel;
    ListRef list;
    Road below;       // the road beneath, as it was
    PanelRef from;    // the screen in front when this was laid
    ListRef from_list;
};

namespace {
ListRef list_in(wxWindow* panel) {
    if (panel)
        for (wxWindow* child : panel->GetChildren())
            if (auto* list = dynamic_cast<ScreenList*>(child)) return ListRef(list);
    return ListRef();
}
}  // namespace

void Navigator::push(std::unique_ptr<Screen> screen) {
    auto layer = std::make_shared<Layer>();
    layer->screen = std::move(screen);
    Road& road = win_;
    layer->below = road;
    layer->from = win_.front;
    layer->from_list = list_in(win_.front.get());
    layers_.push_back(layer);
    // The new road starts empty; what it is built from stays until replaced.
    road.cpanel2 = road.cpanel3 = road.cpanel4 = nullptr;
    road.choices4 = road.choices5 = road.choices6 = nullptr;
    road.match_source.clear();
    if (wxPanel* p = win_.front.get()) p->Hide();
}

Screen& Navigator::open(std::unique_ptr<Screen> screen) {
    push(std::move(screen));
    const std::shared_ptr<Layer>& layer = layers_.back();
    show(layer, layer->screen->first_row(), false);
    return *layer->screen;
}

void Navigator::lay_road() { push(nullptr); }

void Navigator::back() {
    if (layers_.empty()) return;
    const std::shared_ptr<Layer> layer = layers_.back();
    layers_.pop_back();
    wxPanel* in_front = win_.front.get();
    const wxPanel* going[] = {win_.cpanel4.get(), win_.cpanel3.get(), win_.cpanel2.get(), layer->panel.get()};
    static_cast<Road&>(win_) = layer->below;
    // The screens laid go; the one whose Back is being handled last, so that
    // it outlives its event.
    bool front_going = false;
    for (const wxPanel* p : going) {
        if (p && p == in_front)
            front_going = true;
        else if (p)
            win_.drop(const_cast<wxPanel*>(p));
    }
    if (front_going) win_.drop(in_front);
    if (wxPanel* p = layer->from.get()) {
        win_.showpanel(p);
        win_.focus(layer->from_list);
    } else {
        win_.showpanel(win_.panel);
        win_.focus(win_.competitions);
    }
}

void Navigator::show(const std::shared_ptr<Layer>& layer, long row, bool in_place) {
    Screen& screen = *layer->screen;
    const std::string caption = screen.caption();
    const std::weak_ptr<Layer> weak = layer;
    ScreenPlan plan{layer->panel, layer->list, caption, caption, screen.rows(), tr("Back."), nullptr, caption};
    plan.selected = row;
    plan.holder = layer;
    plan.activate = [this, weak](wxListEvent& event) {
        const std::shared_ptr<Layer> shown = weak.lock();
        ScreenList* list = shown ? shown->list.get() : nullptr;
        const long i = event.GetIndex();
        if (!list || i < 0 || layers_.empty() || layers_.back() != shown) return;
        if (i == list->GetRowCount() - 1)
            back();
        else
            shown->screen->activate(win_, i);
    };
    if (screen.can_refresh())
        plan.on_refresh = [this, weak] {
            if (const std::shared_ptr<Layer> shown = weak.lock())
                if (shown->screen->refresh()) show(shown, 0, true);
        };
    if (screen.can_remove())
        plan.on_remove = [this, weak] {
            const std::shared_ptr<Layer> shown = weak.lock();
            ScreenList* list = shown ? shown->list.get() : nullptr;
            if (!list) return;
            const long i = list->GetSelectedRow();
            if (i >= 0 && i < list->GetRowCount() - 1 && shown->screen->remove(win_, i)) rebuild(*shown->screen, i);
        };
    if (in_place && win_.reloading) {
        win_.build_screen(std::move(plan));
        return;
    }
    if (in_place)
        win_.in_place(layer->panel, row, [&] { win_.build_screen(std::move(plan)); });
    else
        win_.build_screen(std::move(plan));
}

void Navigator::rebuild(Screen& screen, long row) {
    for (const auto& layer : layers_)
        if (layer->screen.get() == &screen) {
            show(layer, row, true);
            return;
        }
}

void Navigator::take_latest(const LatestMatch& seen) {
    for (size_t k = 0; k < layers_.size(); ++k) {
        const std::shared_ptr<Layer> layer = layers_[k];
        if (!layer->screen || !layer->screen->take_latest(seen)) continue;
        ScreenList* list = layer->list.get();
        if (!list) continue;
        const std::vector<std::string> rows = layer->screen->rows();
        if (static_cast<long>(rows.size()) + 1 == list->GetRowCount()) {
            // A row changes only when its match did; the selection stays where it is.
            for (size_t r = 0; r < rows.size(); ++r)
                if (list->GetRowText(static_cast<long>(r)).utf8_string() != rows[r])
                    list->SetRowText(static_cast<long>(r), rows[r]);
        } else if (layer->panel.get() && layer->panel.get() == win_.front.get()) {
            show(layer, std::max(0L, list->GetSelectedRow()), true);
        }
    }
}

Screen* Navigator::front() const {
    const wxPanel* shown = win_.front.get();
    if (!shown) return nullptr;
    for (const auto& layer : layers_)
        if (layer->screen && layer->panel.get() == shown) return layer->screen.get();
    return nullptr;
}

std::vector<Screen*> Navigator::screens() const {
    std::vector<Screen*> found;
    for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
        if ((*it)->screen) found.push_back((*it)->screen.get());
    return found;
}

ScreenList* Navigator::list_of(const Screen& screen) const {
    for (const auto& layer : layers_)
        if (layer->screen.get() == &screen) return layer->list.get();
    return nullptr;
}

wxPanel* Navigator::panel_of(const Screen& screen) const {
    for (const auto& layer : layers_)
        if (layer->screen.get() == &screen) return layer->panel.get();
    return nullptr;
}

std::vector<CompanionMaker>& companion_makers() {
    static std::vector<CompanionMaker> makers;
    return makers;
}

Accompanies::Accompanies(CompanionMaker maker) { companion_makers().push_back(maker); }

}  // namespace scorvane
