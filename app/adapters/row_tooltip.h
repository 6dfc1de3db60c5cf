#pragma once
// The file list's status icons show their tips in the controller's image
// tooltip window rather than in the plain text tip.

namespace SOUI {
class SWindow;
}

// Registers the image tooltip for `icon` with the tooltip manager of the
// icon's host window; nothing when either is missing.
void AttachRowTooltip(SOUI::SWindow* icon);
