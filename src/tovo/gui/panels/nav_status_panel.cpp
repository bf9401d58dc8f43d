// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/panels/nav_status_panel.hpp"

#include "core/panels/speech_switch.hpp"

namespace {

// Joins the status model to its widgets. The constructor settles the announcement state and the
// speech sink, passes both to NavStatusModel and binds the labels; the model then writes through
// the View methods here, and size changes of the battery box go back to it.
std::shared_ptr<VoxSink> sink_or_switch(std::shared_ptr<VoxSink> sink,
                                        const std::shared_ptr<AnnounceState>& state) {
  return sink ? std::move(sink) : std::make_shared<SpeechSwitch>(state);
}

std::shared_ptr<AnnounceState> state_or_new(std::shared_ptr<AnnounceState> state) {
  return state ? std::move(state) : std::make_shared<AnnounceState>();
}

}  // namespace

// SinkHolder is the first base, so its initialiser runs first: it replaces a null state and
// assigns the result back to the parameter, giving the sink and the model the same object.
NavStatusPanel::NavStatusPanel(const Glib::RefPtr<Gtk::Builder>& builder,
                               std::shared_ptr<VCol> levels, bool reciprocal,
                               std::shared_ptr<AnnounceState> state, Logger* logger,
                               std::shared_ptr<VoxSink> sink)
    : panels_detail::SinkHolder{sink_or_switch(std::move(sink), state = state_or_new(state))},
      NavStatusModel(*this, *SinkHolder::sink, state, logger, std::move(levels), reciprocal) {
  builder->get_widget("grid3", grid_);
  builder->get_widget("powerbox", powerbox_);
  // The nick is the widget's id and the value its index, so a new Label must fit labels_.
  for (const auto& e : enums::entries<Label>())
    builder->get_widget(std::string(e.nick), labels_[static_cast<size_t>(e.value)]);
  for (auto l : {Label::volts, Label::amps, Label::mah})
    if (label(l)) label(l)->set_use_markup(true);
  if (powerbox_)
    allocate_ = powerbox_->signal_size_allocate().connect(
        [this](Gtk::Allocation& a) { power_box_allocated(a.get_width(), a.get_height()); });
  // Runs after the binding, so that the labels can take the starting text.
  volt_update("n/a", -1, true, 0);
  if (grid_) grid_->show_all();
}

NavStatusPanel::~NavStatusPanel() { allocate_.disconnect(); }

void NavStatusPanel::set_text(Label l, const std::string& text) {
  if (auto* w = label(l)) w->set_text(text);
}

void NavStatusPanel::set_markup(Label l, const std::string& markup) {
  if (auto* w = label(l)) w->set_markup(markup);
}

// Removes only the class it is told about, so the caller must pass the one set last or both stay
// on the box.
void NavStatusPanel::set_level_class(std::optional<std::string_view> old_class,
                                     std::string_view new_class) {
  if (!powerbox_) return;
  auto ctx = powerbox_->get_style_context();
  if (old_class) ctx->remove_class(std::string(*old_class));
  ctx->add_class(std::string(new_class));
}

void NavStatusPanel::show_amps(bool shown) {
  for (auto l : {Label::amps, Label::mah})
    if (auto* w = label(l)) w->set_visible(shown);
}
