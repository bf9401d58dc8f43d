// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/nav_config_windows.hpp"

#include "gui/widgets/ui_objects.hpp"

namespace gui {

namespace nf = nav_config_form;

// Moves navigation settings between MSP records and the widgets of one builder window at a time.
// setup() picks the kind from the capabilities and bind() looks up the window and connects its
// buttons; until that succeeds, fill(), read_form() and apply() do nothing. A reply becomes a form
// of strings keyed by widget id, which fill() writes to the widgets; apply() goes the other way
// and emits the resulting record. window_, kind_ and conns_ describe the same binding and are
// cleared together by unbind().
NavConfigWindows::NavConfigWindows(const Glib::RefPtr<Gtk::Builder>& builder, Gtk::Window& parent,
                                   Notice notice)
    : builder_(builder), parent_(parent), notice_(std::move(notice)) {}

// The handlers capture this, while the windows belong to the builder and can outlive this object.
NavConfigWindows::~NavConfigWindows() { unbind(); }

Gtk::Widget* NavConfigWindows::field(const std::string& id) const {
  Gtk::Widget* w = nullptr;
  builder_->get_widget(id, w);
  return w;
}

void NavConfigWindows::setup(uint32_t navcaps) {
  // Compares the capabilities, not the kind, so new flags of the same kind still rebind. After a
  // failed bind window_ is null, and the same flags try again.
  if (window_ && flags_ == navcaps) {
    window_->set_transient_for(parent_);
    return;
  }
  // Hiding comes first because unbind() clears window_.
  if (window_) {
    window_->hide();
    unbind();
  }
  flags_ = navcaps;
  bind(nf::kind_for(navcaps));
}

void NavConfigWindows::bind(nf::Kind kind) {
  const auto ids = nf::window_ids(kind);
  // The window's start leaves the three windows out of the builder; the bound one is
  // added now, once.
  if (!ui_objects::ensure(builder_, "tovo.ui", {ids.window})) return;
  builder_->get_widget(ids.window, window_);
  if (!window_) return;
  kind_ = kind;
  Gtk::Button *apply = nullptr, *close = nullptr;
  builder_->get_widget(ids.apply, apply);
  builder_->get_widget(ids.close, close);
  // this-> is needed: the local button pointer apply shadows the method.
  if (apply) conns_.push_back(apply->signal_clicked().connect([this] { this->apply(); }));
  if (close) conns_.push_back(close->signal_clicked().connect([this] { hide(); }));
  // Returning true keeps GTK from destroying the window, which would leave window_ dangling.
  conns_.push_back(window_->signal_delete_event().connect([this](GdkEventAny*) {
    hide();
    return true;
  }));
  window_->set_transient_for(parent_);
}

// Without the disconnects, binding the same window again later would run apply() twice per click.
void NavConfigWindows::unbind() {
  for (auto& c : conns_) c.disconnect();
  conns_.clear();
  window_ = nullptr;
  kind_.reset();
}

void NavConfigWindows::show() {
  if (window_) window_->show_all();
}

void NavConfigWindows::hide() {
  if (window_) window_->hide();
}

void NavConfigWindows::fill(nf::Kind kind, const nf::Form& form) {
  // An empty kind_ equals no kind, so replies are also dropped while nothing is bound.
  if (kind_ != kind) return;
  for (const auto& f : nf::fields(kind)) {
    const auto it = form.find(f.id);
    // A field the form lacks keeps what its widget shows.
    if (it == form.end()) continue;
    auto* w = field(f.id);
    if (!w) continue;
    const bool on = it->second == "1";
    switch (f.widget) {
      case nf::Widget::Entry:
        if (auto* e = dynamic_cast<Gtk::Entry*>(w)) e->set_text(it->second);
        break;
      case nf::Widget::Combo:
        if (auto* c = dynamic_cast<Gtk::ComboBox*>(w)) c->set_active(std::stoi(it->second));
        break;
      case nf::Widget::Switch:
        if (auto* s = dynamic_cast<Gtk::Switch*>(w)) s->set_active(on);
        break;
      case nf::Widget::Check:
        if (auto* c = dynamic_cast<Gtk::ToggleButton*>(w)) c->set_active(on);
        break;
    }
  }
}

nf::Form NavConfigWindows::read_form() const {
  nf::Form form;
  if (!kind_) return form;
  for (const auto& f : nf::fields(*kind_)) {
    auto* w = field(f.id);
    if (!w) continue;
    switch (f.widget) {
      case nf::Widget::Entry:
        if (auto* e = dynamic_cast<Gtk::Entry*>(w)) form[f.id] = e->get_text().raw();
        break;
      case nf::Widget::Combo:
        // A combo without a selection reports row -1, which is stored as "0".
        if (auto* c = dynamic_cast<Gtk::ComboBox*>(w))
          form[f.id] = std::to_string(std::max(0, c->get_active_row_number()));
        break;
      case nf::Widget::Switch:
        if (auto* s = dynamic_cast<Gtk::Switch*>(w)) form[f.id] = s->get_active() ? "1" : "0";
        break;
      case nf::Widget::Check:
        if (auto* c = dynamic_cast<Gtk::ToggleButton*>(w)) form[f.id] = c->get_active() ? "1" : "0";
        break;
    }
  }
  return form;
}

void NavConfigWindows::mr_update(const MSP_NAV_POSHOLD& p) {
  fill(nf::Kind::Multirotor, nf::to_form(p));
}

void NavConfigWindows::fw_update(const MSP_FW_CONFIG& fw) {
  fill(nf::Kind::FixedWing, nf::to_form(fw));
}

void NavConfigWindows::mw_update(const MSP_NAV_CONFIG& nc) {
  // Kept whole because apply() passes it to mw_record() together with the form.
  if (kind_ == nf::Kind::MultiWii) kept_ = nc;
  fill(nf::Kind::MultiWii, nf::to_form(nc));
}

void NavConfigWindows::apply() {
  if (!kind_) return;
  const auto form = read_form();
  // Each result holds either a record, as its first alternative, or a Refusal; after a refusal no
  // signal is emitted.
  auto emit = [this](const auto& result, auto& signal) {
    if (const auto* refused = std::get_if<nf::Refusal>(&result)) {
      if (notice_) notice_(refused->text());
      return;
    }
    signal.emit(std::get<0>(result));
  };
  switch (*kind_) {
    case nf::Kind::Multirotor: emit(nf::mr_record(form), mr_); break;
    case nf::Kind::FixedWing: emit(nf::fw_record(form), fw_); break;
    case nf::Kind::MultiWii: emit(nf::mw_record(form, kept_), mw_); break;
  }
}

}  // namespace gui
