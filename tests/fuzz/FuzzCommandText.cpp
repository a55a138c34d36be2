// Broadcast command words and their numbers, against the C library's
// reading of the same text: the words come from any program on the host's
// broadcast.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

#include "FuzzCheck.h"
#include "core/CommandText.h"

namespace {

struct Reading {
    bool digits;
    long long value;  // held to the range of an int
    bool fits;        // the number written lies in the range of an int
    const char* end;
};

// strtoll skips the same blanks (the C locale's isspace), takes a sign and
// decimal digits, and says where it stopped.
Reading ReadAsTheLibraryDoes(const char* text) {
    char* end = nullptr;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (end == text) return {false, 0, false, text};
    const bool fits = errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return {true, value, fits, end};
}

bool OnlyBlanks(const char* text) {
    for (; *text; ++text)
        if (!strchr(" \t\r\n\v\f", *text)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string name = input.ConsumeRandomLengthString(16);
    const std::string word = input.ConsumeRandomLengthString(64);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    // Exact-size copies, so that a read past a terminator is a reported overflow.
    std::unique_ptr<char[]> wordCopy(new char[word.size() + 1]);
    memcpy(wordCopy.get(), word.c_str(), word.size() + 1);
    std::unique_ptr<char[]> restCopy(new char[rest.size() + 1]);
    memcpy(restCopy.get(), rest.c_str(), rest.size() + 1);
    const char* text = restCopy.get();

    Reading reading = ReadAsTheLibraryDoes(text);
    const int leading = LeadingNumber(text);
    FUZZ_CHECK(leading == (reading.digits ? reading.value : 0), "LeadingNumber gave %d for \"%s\"", leading, text);

    int number = 12345;
    const bool whole = WholeNumber(text, number);
    // A number past an int's range is none; INT_MAX and INT_MIN are numbers.
    const bool isNumber = reading.digits && reading.fits && OnlyBlanks(reading.end);
    FUZZ_CHECK(whole == isNumber, "WholeNumber said %d for \"%s\"", whole, text);
    FUZZ_CHECK(!whole || number == reading.value, "WholeNumber read %d from \"%s\"", number, text);
    FUZZ_CHECK(whole || number == 12345, "WholeNumber wrote %d though it failed", number);

    // A once command, with the text as its number and the first word as what
    // follows it: the shelf the number names carries it out (shelf 1 for 0
    // or none), no other, and none at all when anything follows.
    const bool named = OnlyBlanks(wordCopy.get()) && (OnlyBlanks(text) || whole);
    const int once = OnlyBlanks(text) || number == 0 ? 1 : number;
    for (int shelf : {1, 2, 3, whole ? number : 4}) {
        const bool carries = CarriesOutOnce(text, wordCopy.get(), shelf);
        FUZZ_CHECK(carries == (named && shelf == once), "CarriesOutOnce said %d for shelf %d and \"%s\"", carries,
                   shelf, text);
    }

    const char* nameText = name.c_str();
    const char* command = CommandWordOf(wordCopy.get(), nameText);
    const size_t nameLength = strlen(nameText);
    const bool ours = word.c_str()[0] == '@' && strncasecmp(word.c_str() + 1, nameText, nameLength) == 0;
    FUZZ_CHECK((command != nullptr) == ours, "CommandWordOf said %s for \"%s\" and name \"%s\"",
               command ? "ours" : "not ours", word.c_str(), nameText);
    FUZZ_CHECK(!command || command == wordCopy.get() + 1 + nameLength, "the command word starts elsewhere");

    // The rest of the text stands for a command row's word: a plugin word
    // names it in any letter case, an icon word only exactly, a host word
    // is the whole first word in any letter case.
    const char* row = text;
    const bool plugin = NamesCommand(wordCopy.get(), nameText, row, Addressing::PluginWord);
    FUZZ_CHECK(plugin == (command && *row && strcasecmp(command, row) == 0), "PluginWord said %d", plugin);
    const bool icon = NamesCommand(wordCopy.get(), nameText, row, Addressing::IconWord);
    FUZZ_CHECK(icon == (command && *row && strcmp(command, row) == 0), "IconWord said %d", icon);
    const bool host = NamesCommand(wordCopy.get(), nameText, row, Addressing::HostWord);
    FUZZ_CHECK(host == (*row && strcasecmp(wordCopy.get(), row) == 0), "HostWord said %d", host);
    return 0;
}
