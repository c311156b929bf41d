// A logical font: the LOGFONT it was created from; realised on first use.
#pragma once

#include <memory>

#include "gdi/gdi_object.h"
#include "gdi/realized_font.h"
#include "win/gdi.h"

namespace winsim::gdi {

class Font : public GdiObject {
public:
    explicit Font(const LOGFONTA& logfont) : logfont_(logfont) {}
    ObjectKind kind() const override { return ObjectKind::Font; }

    const LOGFONTA& logfont() const { return logfont_; }
    const RealizedFont& realized() const {
        if (!realized_) realized_ = RealizedFont::for_logfont(logfont_);
        return *realized_;
    }

private:
    LOGFONTA logfont_;
    // Shared with the cache, which may let go of it while this font still draws with it.
    mutable std::shared_ptr<const RealizedFont> realized_;
};

}  // namespace winsim::gdi
