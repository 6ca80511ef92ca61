#pragma once

// The font of the client's windows: a CJK face for the Chinese captions, at a size that reads
// well on a shop's screens. Reports and grid prints take it too unless a template names another.
class ClientFont
{
public:
    // Makes it the application's font; the application object must exist.
    static void apply();
};
