// Marks the plugin's own placing of a tab, so that only the user's moves
// count as the user's.
#pragma once

class PlacingScope {
public:
    explicit PlacingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~PlacingScope() { flag_ = was_; }
    PlacingScope(const PlacingScope&) = delete;
    PlacingScope& operator=(const PlacingScope&) = delete;

private:
    bool& flag_;
    bool was_;
};
