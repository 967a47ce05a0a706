#pragma once
// The keys (F1): a row for each key and what it does.
#include "shell/navigator.hpp"
#include "format/words.hpp"

namespace scorvane {

class KeysScreen : public Screen {
public:
    std::string caption() const override { return tr("Keys."); }
    std::vector<std::string> rows() const override;
    void activate(Mywin&, long) override {}
};

}  // namespace scorvane
