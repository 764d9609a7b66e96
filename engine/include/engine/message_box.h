#pragma once

#include <string>
#include <vector>

namespace engine {

// A modal message with a title. Always logged; shown by the window host when a person is
// looking; captured by tests. Returns after the message was shown (execution continues).
void messageBox(const std::string& text, const std::string& title);

class MessageBoxSink {
  public:
    virtual ~MessageBoxSink() = default;
    virtual void show(const std::string& text, const std::string& title) = 0;
};

class MessageBoxes {
  public:
    static void addSink(MessageBoxSink* sink);
    static void removeSink(MessageBoxSink* sink);
};

class CaptureMessageBoxSink : public MessageBoxSink {
  public:
    struct Entry {
        std::string text;
        std::string title;
    };
    CaptureMessageBoxSink();
    ~CaptureMessageBoxSink() override;
    void show(const std::string& text, const std::string& title) override {
        entries_.push_back({text, title});
    }
    const std::vector<Entry>& entries() const { return entries_; }
    bool containsText(const std::string& text) const;
    void clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
};

}  // namespace engine
