// Out of memory anywhere: each call runs with its n-th allocation failing, for every n in turn.
#include "foundation-array-key.h"
#include "foundation-sanitizers.h"
#include "foundation-stream.h"
#include "memory-internal.h"
#include "pickle-internal.h"
#include "sample-module.h"
#include "value-test-helpers.h"

#if defined(KW_ADDRESS_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace test_values;

namespace {

// What one run of a call works on: inputs made before the failure is armed, and the result.
struct Values {
    // Each entry is one owned reference that the destructor gives back, so a case putting a shared
    // value such as a KwNAME here has to retain it first.
    std::vector<KwValueRef> inputs;
    // Also owned. It has to stay null when a run fails, and a run that answers with one of its own
    // inputs must retain it, or the destructor would release that reference twice.
    KwValueRef result = nullptr;
    Values() = default;
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;
    ~Values() {
        for (KwValueRef input : inputs)
            KwValueRelease(input);
        // After a failed run this is handed null, as the result was never set.
        KwValueRelease(result);
    }
    // An input as whichever kind of reference the call takes.
    struct Input {
        KwValueRef value;
        // The parameter type of the call being tested picks T, so v[0] passes as a string, an
        // array or a name without a cast. Nothing checks the choice at run time: the order of the
        // list in make has to match what run expects at each index.
        template <typename T> operator T*() const { return static_cast<T*>(value); }
    };
    // The index is not checked against the number of inputs. The reference stays owned by inputs.
    Input operator[](size_t i) const { return {inputs[i]}; }
};

// Both functions run once for the clean pass and again for each n, so they must give the same
// outcome every time they are repeated.
struct FailureCase {
    // Only the pointer is held, so a name that is not a literal must outlive the case.
    const char* what;
    // Runs with no failure armed, so it may allocate freely and use test expectations on what it
    // makes.
    std::function<void(Values&)> make;
    std::function<bool(Values&)> run; // true with values.result set, or false with an error pending
};

// A value's description; data, whose description is only its length, as its bytes.
std::string Contents(KwValueRef value) {
    // This is what a failed run, or a run that has not happened yet, shows for its result.
    if (value == nullptr)
        return "<none>";
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeData)
        return Describe(value);
    KwDataRef data = static_cast<KwDataRef>(value);
    // The length is passed explicitly because pickled bytes may contain zeros, which would cut a C
    // string short.
    return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)),
                       KwDataGetLength(data));
}

std::string Outcome(const Values& values) {
    std::string outcome = Contents(values.result);
    for (KwValueRef input : values.inputs)
        outcome += " | " + Contents(input);
    return outcome;
}

// Counts are in the order of the inputs, so two lists taken from the same Values compare entry by
// entry. They are compared only after a failed run: a successful one may rightly keep references
// to its inputs in the result.
std::vector<uint32_t> RetainCounts(const Values& values) {
    std::vector<uint32_t> counts;
    for (KwValueRef input : values.inputs)
        counts.push_back(KwValueGetRetainCount(input));
    return counts;
}

// A clean run gives the expected outcome; then the n-th allocation fails, n = 1, 2, ..., until a
// run no longer reaches it. A run that fails must report out of memory and leave its inputs as
// they were (texts and references); a run that copes with the failure must give the clean
// outcome. Afterwards nothing may have leaked.
void ExpectCleanFailures(const std::vector<FailureCase>& cases) {
    // Bounds the loop should a run go on reaching the armed failure however large n becomes; the
    // check after the loop turns hitting this bound into a test failure.
    constexpr uint32_t kMostAllocations = 100000;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected;
        {
            // The clean run has a scope of its own, so its values are released before the first
            // failing run starts.
            Values values;
            c.make(values);
            // Without a clean outcome there is nothing to compare with, so this leaves the whole
            // function and the remaining cases are not tried.
            ASSERT_TRUE(c.run(values)) << CatchMessage();
            expected = Outcome(values);
        }
        // Counting starts at 1, the first allocation of the run. The variable lives outside the
        // loop because the check after it needs the final value.
        uint32_t n = 1;
        for (; n < kMostAllocations; n++) {
            // Inputs are made anew for every n, as many runs change them in place and the next
            // attempt must start from the same state.
            Values values;
            c.make(values);
            std::string before = Outcome(values);
            // Read after the description, so that any effect of describing the inputs is already
            // in the counts and is not blamed on the run.
            std::vector<uint32_t> counts = RetainCounts(values);
            // Has to be the last step before the run: n counts allocations from here, so anything
            // allocated in between would shift which one of the run's fails.
            KwMemoryFailAllocation(n);
            bool succeeded = c.run(values);
            // Disarmed at once, before the checks below allocate for their own texts. The answer
            // tells whether the run got as far as its n-th allocation.
            bool failure_reached = KwMemoryDisarmFailure();
            if (succeeded) {
                // A run may get over a failed allocation, for instance by going without it, but
                // then it must not leave an error behind for the next caller to trip over.
                EXPECT_FALSE(KwErrorIsPending()) << "allocation " << n << ": " << CatchMessage();
                EXPECT_EQ(Outcome(values), expected) << "allocation " << n;
            } else {
                // A run that fails although no allocation was refused has failed for another
                // reason, and that must not pass as a handled shortage of memory.
                EXPECT_TRUE(failure_reached) << "allocation " << n;
                EXPECT_EQ(CatchMessage(), "out of memory") << "allocation " << n;
                EXPECT_EQ(values.result, nullptr) << "allocation " << n;
                // The inputs must read as before, so a call that changes a value in place may not
                // stop halfway with part of the change made.
                EXPECT_EQ(Outcome(values), before) << "allocation " << n;
                // A reference kept too many or given back too often on the error path shows here,
                // also in builds without the leak check at the end.
                EXPECT_EQ(RetainCounts(values), counts) << "allocation " << n;
            }
            // A run of three allocations fails at n = 1, 2 and 3; at n = 4 the failure is not
            // reached and the loop ends with every allocation covered. HasFailure looks at the
            // whole running test, so it stops repeated reports for the same case, and after one
            // bad case each later one is tried with n = 1 only.
            if (!failure_reached || testing::Test::HasFailure())
                break;
        }
        EXPECT_LT(n, kMostAllocations);
    }
#if defined(KW_ADDRESS_SANITIZED)
    // The recoverable check returns nonzero on a leak without ending the process. It runs after
    // all cases, when the Values of each run are gone; statics that still point to their memory do
    // not count as leaks.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The caller owns the reference. The helpers use EXPECT because ASSERT contains a plain return and
// so cannot stand in a function that returns a value.
KwStringRef NewString(const char* text) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateWithCString(text, string));
    return string;
}

KwStringRef NewUnicodeString(std::u16string_view units) {
    return MakeUnits(units);
}

KwStringRef NewMutableString(const char* text) {
    KwStringRef string = NewString(text), copy = nullptr;
    // The copy takes over from the immutable string, whose reference is used up by the call, so
    // only the copy is left to release.
    EXPECT_TRUE(KwStringMutableCopyAndRelease(string, copy));
    return copy;
}

KwDataRef NewData(const char* bytes) {
    KwDataRef data = nullptr;
    EXPECT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes),
                                      uindex_t(std::strlen(bytes)), data));
    return data;
}

KwDataRef NewMutableData(const char* bytes) {
    KwDataRef copy = nullptr;
    EXPECT_TRUE(KwDataMutableCopyAndRelease(NewData(bytes), copy));
    return copy;
}

// A mutable array of the keys, each holding its own name as a string.
KwArrayRef NewArray(std::initializer_list<const char*> keys) {
    KwArrayRef array = nullptr;
    EXPECT_TRUE(KwArrayCreateMutable(array));
    for (const char* key : keys) {
        KwNameRef name = nullptr;
        // The name uses up this string's reference, which is why a second string with the same
        // text is made for the value.
        EXPECT_TRUE(KwNameCreateAndRelease(NewString(key), name));
        KwStringRef value = NewString(key);
        EXPECT_TRUE(KwArrayStoreValue(array, false, name, value));
        // The array keeps references of its own to what was stored, so the two made here are given
        // back.
        KwValueRelease(value);
        KwValueRelease(name);
    }
    return array;
}

// Runs a call that makes a value and keeps what it made as the result.
template <typename T, typename Call> bool Keep(Values& values, Call call) {
    // The call writes to a local, and values.result is assigned only on success, so a failing call
    // leaves the result null as ExpectCleanFailures demands. T has to be named by the caller,
    // since it cannot be deduced from a lambda.
    T made = nullptr;
    if (!call(made))
        return false;
    values.result = made;
    return true;
}

// Reads the bytes with the reader into the result.
template <typename T>
bool ReadWith(const std::string& bytes, bool (*reader)(KwStreamRef, T&), Values& values) {
    KwStreamRef stream;
    if (!KwMemoryInputStreamCreate(bytes.data(), uindex_t(bytes.size()), stream))
        return false;
    T value = nullptr;
    bool read = reader(stream, value);
    // Released on both paths before the answer is looked at, and while the bytes it was created
    // over still exist.
    KwValueRelease(stream);
    if (read)
        values.result = value;
    return read;
}

// Hands the bytes of a finished memory output stream to the result as data.
bool FinishAsData(KwStreamRef stream, bool written, Values& values) {
    // Starts as null so that the deallocation below has a defined argument even if finishing the
    // stream never sets it.
    void* bytes = nullptr;
    uindex_t count = 0;
    // The stream is finished even when writing has failed, so that any buffer it hands over can be
    // freed here. This function also takes over the caller's reference to the stream: no caller
    // may release it afterwards.
    bool finished = KwMemoryOutputStreamFinish(stream, bytes, count);
    KwValueRelease(stream);
    if (!written || !finished) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    KwDataRef data;
    if (!KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(bytes), count, data)) {
        // The data object takes the buffer only when it is created; on failure the buffer is still
        // owned here.
        KwMemoryDeallocate(bytes);
        return false;
    }
    values.result = data;
    return true;
}

// A mutable array of reals stored by short keys' characters (the prefix and 1 to 4): both held in
// their slots until the array hands an entry out, making the real a number value and the key a
// name. Made inside the run, as an input's description would hand every entry out beforehand.
bool CreateArrayOfHeldReals(const char* prefix, KwArrayRef& r_array) {
    // On false the caller gets no array to release: either none was made or it has already been
    // given back below, and r_array must not be used.
    if (!KwArrayCreateMutable(r_array))
        return false;
    for (int i = 1; i <= 4; i++) {
        // With the prefix "k" this stores k1 = 0.25, k2 = 0.5, k3 = 0.75 and k4 = 1.0; with an
        // empty prefix the keys are the bare digits.
        std::string key = prefix + std::to_string(i);
        auto chars = reinterpret_cast<const char_t*>(key.data());
        uindex_t count = uindex_t(key.size());
        if (!KwArrayStoreRealWithNativeKey(r_array, false, chars, count,
                                           KwArrayPrefetchNativeKey(r_array, chars, count),
                                           i / 4.0)) {
            KwValueRelease(r_array);
            return false;
        }
    }
    return true;
}

// Runs the read on a new array of held reals.
template <typename Read> bool ReadHeldReals(Read read, const char* prefix = "k") {
    KwArrayRef array;
    if (!CreateArrayOfHeldReals(prefix, array))
        return false;
    // The array is released right after the read whatever it answered, so the read must retain
    // anything of the array that it wants to keep.
    bool done = read(array);
    KwValueRelease(array);
    return done;
}

// The context points to the int being counted up. The total goes into the result, so a visit that
// ended early without reporting failure would differ from the clean outcome of 4.
bool CountEntry(void* context, KwArrayRef, KwNameRef, KwValueRef) {
    *static_cast<int*>(context) += 1;
    return true;
}

// A fetch of a held real keeps the number it hands out; one that cannot must say it failed,
// never that the key is absent.
template <typename Fetch> bool KeepFetched(Values& values, KwArrayRef array, Fetch fetch) {
    KwValueRef element = nullptr;
    KwArrayFetchResult found = fetch(array, element);
    if (!found) {
        // An unsuccessful fetch can mean absent or failed. The key is known to be in the array, so
        // only failed is right here, and false then leads on to the out of memory check.
        EXPECT_TRUE(found.failed());
        return false;
    }
    // The element is only borrowed from the array, which ReadHeldReals releases as soon as this
    // returns.
    values.result = KwValueRetain(element);
    return true;
}

// 66 characters. It has static storage, so the lambdas can use it without capturing it.
const char* const kLongText = "a text long enough to need a buffer of its own, and then some more";

TEST(AllocationFailure, Values) {
    ExpectCleanFailures({
        {"immutable copy of a mutable string",
         [](Values& v) { v.inputs = {NewMutableString("copied")}; },
         [](Values& v) { return KwValueCopy(v[0], v.result); }},
        {"immutable copy of a mutable array",
         [](Values& v) {
             v.inputs = {NewArray({"one", "two"})};
         },
         [](Values& v) { return KwValueCopy(v[0], v.result); }},
        {"interning a new string",
         [](Values& v) { v.inputs = {NewMutableString("unique text 1")}; },
         [](Values& v) { return KwValueInter(v[0], v.result); }},
        {"description of an array",
         [](Values& v) {
             v.inputs = {NewArray({"x", "y", "z"})};
         },
         [](Values& v) {
             KwStringRef description;
             if (!KwValueCopyDescription(v[0], description))
                 return false;
             // The typed local is needed because the call wants a string reference to write to;
             // the result is set only once it has succeeded.
             v.result = description;
             return true;
         }},
        {"a set from indices", [](Values&) {},
         [](Values& v) {
             const uindex_t indices[] = {1, 40, 700};
             KwSetRef set;
             if (!KwSetCreateWithIndices(indices, 3, set))
                 return false;
             v.result = set;
             return true;
         }},
    });
}

TEST(AllocationFailure, Strings) {
    ExpectCleanFailures({
        {"native text", [](Values&) {},
         [](Values& v) {
             return Keep<KwStringRef>(
                 v, [&](KwStringRef& r) { return KwStringCreateWithCString(kLongText, r); });
         }},
        {"joined strings",
         [](Values& v) {
             // One side is plain text and the other holds characters outside it, so the join has
             // to bring two kinds of content together.
             v.inputs = {NewString("left "), NewUnicodeString(u"r\u00e9ght \u4e16")};
         },
         [](Values& v) {
             return Keep<KwStringRef>(
                 v, [&](KwStringRef& r) { return KwStringCreateWithStrings(r, v[0], v[1]); });
         }},
        {"appending to a mutable string",
         [](Values& v) {
             v.inputs = {NewMutableString("start"), NewString(kLongText)};
         },
         [](Values& v) {
             if (!KwStringAppend(v[0], v[1]))
                 return false;
             // The changed string is itself the result and also still an input. Each place
             // releases one reference, hence the retain; the in-place cases below do the same.
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"inserting unicode into a native string",
         [](Values& v) {
             v.inputs = {NewMutableString("native"), NewUnicodeString(u"\u03b1\u03b2")};
         },
         [](Values& v) {
             // Position 3 splits "native" into "nat" and "ive", so the Greek letters land in the
             // middle and text on both sides has to be kept.
             if (!KwStringInsert(v[0], 3, v[1]))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"replacing a range",
         [](Values& v) {
             v.inputs = {NewMutableString("one two three"), NewString(kLongText)};
         },
         [](Values& v) {
             // Offset 4 and length 3 pick "two". The 66 characters that replace it turn 13
             // characters into 76, more than the string held before.
             if (!KwStringReplace(v[0], 4, 3, v[1]))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"upper case of unicode",
         [](Values& v) {
             KwStringRef copy = nullptr;
             EXPECT_TRUE(KwStringMutableCopyAndRelease(
                 NewUnicodeString(u"stra\u00dfe \u03b1\u03c9"), copy));
             v.inputs = {copy};
         },
         [](Values& v) {
             if (!KwStringUppercase(v[0], nullptr))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"formatting", [](Values& v) { v.inputs = {NewString("value")}; },
         [](Values& v) {
             return Keep<KwStringRef>(v, [&](KwStringRef& r) {
                 return KwStringFormat(r, "%@ = %d, %s", v[0], 42, kLongText);
             });
         }},
        {"encoding as UTF-8",
         [](Values& v) { v.inputs = {NewUnicodeString(u"\u00e9t\u00e9 \U0001F600")}; },
         [](Values& v) {
             // The text is six UTF-16 units, as the last character is a surrogate pair, and
             // becomes ten bytes: 2 + 1 + 2 + 1 + 4.
             return Keep<KwDataRef>(v, [&](KwDataRef& r) {
                 return KwStringEncode(v[0], kKwStringEncodingUTF8, false, r);
             });
         }},
        {"decoding UTF-8",
         [](Values& v) { v.inputs = {NewData("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80")}; },
         [](Values& v) {
             return Keep<KwStringRef>(v, [&](KwStringRef& r) {
                 return KwStringDecode(v[0], kKwStringEncodingUTF8, false, r);
             });
         }},
        {"decomposing", [](Values& v) { v.inputs = {NewUnicodeString(u"\u00c5ngstr\u00f6m")}; },
         [](Values& v) {
             // Two of the eight characters split into a letter and a combining mark, so the copy
             // is longer than its source, at ten units.
             return Keep<KwStringRef>(
                 v, [&](KwStringRef& r) { return KwStringNormalizedCopyNFD(v[0], r); });
         }},
        {"dividing", [](Values& v) { v.inputs = {NewString("before|after")}; },
         [](Values& v) {
             KwStringRef before, after;
             if (!KwStringDivideAtIndex(v[0], 6, before, after))
                 return false;
             // Two strings come out and the result can hold only one. On failure neither is
             // released here, so the call must not leave a half of the pair behind.
             KwValueRelease(after);
             v.result = before;
             return true;
         }},
    });
}

TEST(AllocationFailure, Names) {
    ExpectCleanFailures({
        {"a name from a new string", [](Values& v) { v.inputs = {NewString("a brand new name")}; },
         [](Values& v) {
             return Keep<KwNameRef>(v, [&](KwNameRef& r) { return KwNameCreate(v[0], r); });
         }},
        {"a name from unicode units", [](Values&) {},
         [](Values& v) {
             const unichar_t units[] = {u'n', u'\u00e4', u'm', u'e'};
             return Keep<KwNameRef>(
                 v, [&](KwNameRef& r) { return KwNameCreateWithChars(units, 4, r); });
         }},
        {"names from native characters, long and short", [](Values&) {},
         [](Values& v) {
             static const char kText[] = "a name of native characters beyond the short size";
             const char_t* chars = reinterpret_cast<const char_t*>(kText);
             KwNameRef long_name;
             // sizeof counts the terminating zero, so one is taken off and the name is made from
             // 49 characters.
             if (!KwNameCreateWithNativeChars(chars, uindex_t(sizeof kText - 1), long_name))
                 return false;
             // Given back before the second name is made, so nothing is left to clean up if that
             // one fails.
             KwValueRelease(long_name);
             return Keep<KwNameRef>(
                 v, [&](KwNameRef& r) { return KwNameCreateWithNativeChars(chars, 6, r); });
         }},
        {"many new names grow the table", [](Values&) {},
         [](Values& v) {
             static int s_round = 0;
             // Each run uses texts no earlier run has used, such as "name 0 of round 2", so the
             // names are new every time and none can be found already in the table. The result is
             // only the count, 40, so the outcome is the same in every round.
             s_round += 1;
             KwArrayRef array;
             if (!KwArrayCreateMutable(array))
                 return false;
             for (int i = 0; i < 40; i++) {
                 KwStringRef text;
                 KwNameRef name;
                 if (!KwStringFormat(text, "name %d of round %d", i, s_round)) {
                     KwValueRelease(array);
                     return false;
                 }
                 if (!KwNameCreateAndRelease(text, name)) {
                     // The name takes the text's reference only on success, so after a failure the
                     // text still has to be released here.
                     KwValueRelease(text);
                     KwValueRelease(array);
                     return false;
                 }
                 bool stored = KwArrayStoreValue(array, false, name, kKwTrue);
                 // Released before the answer is looked at, so both paths below are rid of it.
                 KwValueRelease(name);
                 if (!stored) {
                     KwValueRelease(array);
                     return false;
                 }
             }
             KwNumberRef count;
             bool counted = KwNumberCreateWithInteger(int32_t(KwArrayGetCount(array)), count);
             // The count has already been read, so the array can go whether or not the number was
             // made.
             KwValueRelease(array);
             if (counted)
                 v.result = count;
             return counted;
         }},
    });
}

// The keys "k0" .. "k<count - 1>", each holding its own name.
KwArrayRef NewArrayOfSize(int count) {
    KwArrayRef array = NewArray({});
    for (int i = 0; i < count; i++) {
        KwStringRef text = nullptr;
        KwNameRef name = nullptr;
        EXPECT_TRUE(KwStringFormat(text, "k%d", i));
        EXPECT_TRUE(KwNameCreateAndRelease(text, name));
        // The string belongs to the name and is only borrowed here, so it is not released; the
        // array keeps what it stores.
        EXPECT_TRUE(KwArrayStoreValue(array, false, name, KwNameGetString(name)));
        KwValueRelease(name);
    }
    return array;
}

TEST(AllocationFailure, Arrays) {
    std::vector<FailureCase> cases;
    // Every size up to a few growths of the table, so that some stores have to grow it.
    static std::vector<std::string> s_names;
    for (int size = 0; size <= 40; size++)
        s_names.push_back("storing a new key into " + std::to_string(size) + " keys");
    // The pointers are taken in a second loop, when s_names has stopped growing, so no later
    // growth can move the strings they point into. The lambda captures size by value, as the cases
    // run after the loop has ended.
    for (int size = 0; size <= 40; size++)
        cases.push_back({s_names[size].c_str(),
                         [size](Values& v) {
                             // KwNAME gives a shared name, while Values releases every input, so
                             // it is retained for this use.
                             v.inputs = {NewArrayOfSize(size), KwValueRetain(KwNAME("new key")),
                                         NewString("stored")};
                         },
                         [](Values& v) {
                             if (!KwArrayStoreValue(v[0], false, v[1], v[2]))
                                 return false;
                             v.result = KwValueRetain(v[0]);
                             return true;
                         }});
    cases.push_back({"storing by index",
                     [](Values& v) {
                         v.inputs = {NewArray({}), NewString("at ten")};
                     },
                     [](Values& v) {
                         if (!KwArrayStoreValueAtIndex(v[0], 10, v[1]))
                             return false;
                         v.result = KwValueRetain(v[0]);
                         return true;
                     }});
    cases.push_back({"mutable copy",
                     [](Values& v) {
                         v.inputs = {NewArray({"p", "q", "r"})};
                     },
                     [](Values& v) {
                         return Keep<KwArrayRef>(
                             v, [&](KwArrayRef& r) { return KwArrayMutableCopy(v[0], r); });
                     }});
    cases.push_back({"changing an array that shares its table with a copy",
                     [](Values& v) {
                         KwArrayRef original = NewArray({"p", "q"}), copy = nullptr;
                         EXPECT_TRUE(KwArrayCopy(original, copy));
                         // The copy is an input as well, so the comparisons also show whether
                         // changing the original, or failing to, disturbed the copy.
                         v.inputs = {original, copy, KwValueRetain(KwNAME("p")), NewString("new")};
                     },
                     [](Values& v) {
                         // The key "p" already exists, so the value is replaced and the number of
                         // keys stays at two; giving the array a table of its own is the work
                         // under test, with no new key involved.
                         if (!KwArrayStoreValue(v[0], false, v[2], v[3]))
                             return false;
                         v.result = KwValueRetain(v[0]);
                         return true;
                     }});
    cases.push_back({"removing from an array that shares its table with a copy",
                     [](Values& v) {
                         KwArrayRef original = NewArray({"p", "q"}), copy = nullptr;
                         EXPECT_TRUE(KwArrayCopy(original, copy));
                         v.inputs = {original, copy, KwValueRetain(KwNAME("q"))};
                     },
                     [](Values& v) {
                         if (!KwArrayRemoveValue(v[0], false, v[2]))
                             return false;
                         v.result = KwValueRetain(v[0]);
                         return true;
                     }});
    // Handing out entries held in slots may fail: that is no early end of the array, and no
    // absent key.
    auto none = [](Values&) {};
    cases.push_back({"visiting entries held in slots", none, [](Values& v) {
                         return ReadHeldReals([&](KwArrayRef array) {
                             int visited = 0;
                             return KwArrayApply(array, CountEntry, &visited) &&
                                    Keep<KwNumberRef>(v, [&](KwNumberRef& r) {
                                        return KwNumberCreateWithInteger(visited, r);
                                    });
                         });
                     }});
    cases.push_back({"describing entries held in slots", none, [](Values& v) {
                         return ReadHeldReals([&](KwArrayRef array) {
                             return Keep<KwStringRef>(v, [&](KwStringRef& r) {
                                 return KwValueCopyDescription(array, r);
                             });
                         });
                     }});
    cases.push_back({"pickling entries held in slots", none, [](Values& v) {
                         return ReadHeldReals([&](KwArrayRef array) {
                             KwStreamRef stream;
                             // The stream reaches FinishAsData only if it was created. The
                             // pickling is an argument, so it has run before FinishAsData finishes
                             // and releases the stream.
                             return KwMemoryOutputStreamCreate(stream) &&
                                    FinishAsData(stream, KwPickleWriteValue(stream, array), v);
                         });
                     }});
    // Each fetch of a held real, by name, text, characters, path and index (of keys "1" to "4").
    using Fetch = std::function<KwArrayFetchResult(KwArrayRef, KwValueRef&)>;
    // Static, so that the lambdas in the table, which capture nothing, can use them.
    static KwNameRef s_k3 = KwNAME("k3"), s_k1 = KwNAME("k1"); // made before any failure
    static const struct {
        const char* what;
        // What the keys begin with. It is empty for the fetch by index, which then looks up 3 and
        // finds the key "3" holding 0.75.
        const char* prefix;
        Fetch fetch;
    } kFetches[] = {
        {"fetching a held real by name", "k",
         [](KwArrayRef a, KwValueRef& r) { return KwArrayFetchValue(a, false, s_k3, r); }},
        {"fetching a held real by text", "k",
         [](KwArrayRef a, KwValueRef& r) {
             // The key is "k2", so this fetch finds its entry only because the lookup, called with
             // false, disregards the case of letters.
             KwStringRef text = nullptr;
             if (!KwStringCreateWithCString("K2", text))
                 return KwArrayFetchResult(KwArrayFetchResult::kFailed);
             KwArrayFetchResult found = KwArrayFetchValueWithText(a, false, text, r);
             KwValueRelease(text);
             return found;
         }},
        {"fetching a held real by characters", "k",
         [](KwArrayRef a, KwValueRef& r) {
             return KwArrayFetchValueWithNativeChars(a, false,
                                                     reinterpret_cast<const char_t*>("k4"), 2, r);
         }},
        {"fetching a held real on a path", "k",
         [](KwArrayRef a, KwValueRef& r) {
             KwNameRef path[] = {s_k1};
             return KwArrayFetchValueOnPath(a, false, path, 1, r);
         }},
        {"fetching a held real by index", "",
         [](KwArrayRef a, KwValueRef& r) { return KwArrayFetchValueAtIndex(a, 3, r); }},
    };
    // The cases capture f by reference, which outlives the loop because it refers to an element of
    // the static table.
    for (const auto& f : kFetches)
        cases.push_back({f.what, none, [&f](Values& v) {
                             return ReadHeldReals(
                                 [&](KwArrayRef array) { return KeepFetched(v, array, f.fetch); },
                                 f.prefix);
                         }});
    ExpectCleanFailures(cases);
}

TEST(AllocationFailure, Lists) {
    ExpectCleanFailures({
        {"appending and copying as a string", [](Values& v) { v.inputs = {NewString(kLongText)}; },
         [](Values& v) {
             KwListRef list;
             if (!KwListCreateMutable(',', list))
                 return false;
             // The first failing step skips the rest. The list stays owned here through all of
             // them and is released in one place below.
             bool built =
                 KwListAppend(list, v[0]) &&
                 KwListAppendNativeChars(list, reinterpret_cast<const char_t*>("abc"), 3) &&
                 KwListAppendFormat(list, "%d", 7) && KwListAppendSubstring(list, v[0], {2, 4});
             KwStringRef string;
             if (!built || !KwListCopyAsStringAndRelease(list, string)) {
                 // The copy uses up the list only when it succeeds, so both a failed append and a
                 // failed copy leave it to be released here.
                 KwValueRelease(list);
                 return false;
             }
             v.result = string;
             return true;
         }},
        {"a string delimiter", [](Values& v) { v.inputs = {NewUnicodeString(u" \u2022 ")}; },
         [](Values& v) {
             KwListRef list;
             if (!KwListCreateMutableWithDelimiter(v[0], list))
                 return false;
             KwStringRef string;
             if (!KwListAppend(list, kKwEmptyString) ||
                 !KwListAppendFormat(list, "%s", kLongText) ||
                 !KwListCopyAsStringAndRelease(list, string)) {
                 KwValueRelease(list);
                 return false;
             }
             v.result = string;
             return true;
         }},
    });
}

TEST(AllocationFailure, Data) {
    ExpectCleanFailures({
        {"joined data",
         [](Values& v) {
             v.inputs = {NewData("first "), NewData("second")};
         },
         [](Values& v) {
             return Keep<KwDataRef>(
                 v, [&](KwDataRef& r) { return KwDataCreateWithData(r, v[0], v[1]); });
         }},
        {"appending to mutable data",
         [](Values& v) {
             v.inputs = {NewMutableData("middle"), NewData(kLongText)};
         },
         [](Values& v) {
             if (!KwDataAppend(v[0], v[1]))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"prepending a byte to mutable data",
         [](Values& v) {
             v.inputs = {NewMutableData("middle"), NewData(kLongText)};
         },
         [](Values& v) {
             if (!KwDataPrependByte(v[0], '<'))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"inserting into mutable data",
         [](Values& v) {
             v.inputs = {NewMutableData("middle"), NewData(kLongText)};
         },
         [](Values& v) {
             // Position 3 puts the 66 bytes between "mid" and "dle", so six bytes grow to 72.
             if (!KwDataInsert(v[0], 3, v[1]))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"padding mutable data",
         [](Values& v) {
             v.inputs = {NewMutableData("middle"), NewData(kLongText)};
         },
         [](Values& v) {
             if (!KwDataPad(v[0], '.', 70))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"replacing a range of mutable data",
         [](Values& v) {
             v.inputs = {NewMutableData("middle"), NewData(kLongText)};
         },
         [](Values& v) {
             // Offset 1 and length 2 pick "id", so the outcome is "m", the long text and "dle", 70
             // bytes.
             if (!KwDataReplace(v[0], 1, 2, v[1]))
                 return false;
             v.result = KwValueRetain(v[0]);
             return true;
         }},
        {"range copy", [](Values& v) { v.inputs = {NewMutableData(kLongText)}; },
         [](Values& v) {
             return Keep<KwDataRef>(v,
                                    [&](KwDataRef& r) { return KwDataCopyRange(v[0], 2, 30, r); });
         }},
        {"compressing and back", [](Values& v) { v.inputs = {NewData(kLongText)}; },
         [](Values& v) {
             KwDataRef compressed;
             if (!KwDataCompress(v[0], compressed))
                 return false;
             bool decompressed =
                 Keep<KwDataRef>(v, [&](KwDataRef& r) { return KwDataDecompress(compressed, r); });
             // The compressed data is only a step on the way, so it is released whether or not
             // decompressing succeeded. The base64 and url cases treat their texts alike.
             KwValueRelease(compressed);
             return decompressed;
         }},
        {"base64 and back", [](Values& v) { v.inputs = {NewData(kLongText)}; },
         [](Values& v) {
             KwStringRef text;
             if (!KwDataEncodeBase64(v[0], text))
                 return false;
             bool decoded =
                 Keep<KwDataRef>(v, [&](KwDataRef& r) { return KwDataDecodeBase64(text, r); });
             KwValueRelease(text);
             return decoded;
         }},
        {"url encoding and back",
         [](Values& v) { v.inputs = {NewUnicodeString(u"a b&c=\u00e9/\u4e16")}; },
         [](Values& v) {
             KwStringRef encoded;
             if (!KwUrlEncode(v[0], encoded))
                 return false;
             bool decoded =
                 Keep<KwStringRef>(v, [&](KwStringRef& r) { return KwUrlDecode(encoded, r); });
             KwValueRelease(encoded);
             return decoded;
         }},
    });
}

TEST(AllocationFailure, Streams) {
    ExpectCleanFailures({
        {"writing to memory", [](Values&) {},
         [](Values& v) {
             KwStreamRef stream;
             if (!KwMemoryOutputStreamCreate(stream))
                 return false;
             bool written = true;
             // Twenty rounds write at least 1320 bytes of text, so the buffer has to grow while
             // writing is under way. The loop stops at the first failed write, and FinishAsData
             // then cleans up.
             for (int i = 0; i < 20 && written; i++)
                 written = KwStreamWrite(stream, kLongText, uindex_t(std::strlen(kLongText))) &&
                           KwStreamWriteDouble(stream, i * 0.5);
             return FinishAsData(stream, written, v);
         }},
        {"reading a string", [](Values&) {},
         [](Values& v) {
             // The length, 9, is given because the bytes start with zeros and a plain literal
             // would end at once: four bytes of count, high byte first, then the five characters
             // counted.
             return ReadWith(std::string("\0\0\0\5hello", 9), KwStreamReadString, v);
         }},
        {"reading a name", [](Values&) {},
         [](Values& v) { return ReadWith(std::string("\0\0\0\4newn", 8), KwStreamReadName, v); }},
        {"reading a set", [](Values&) {},
         [](Values& v) {
             return ReadWith(std::string("\0\0\0\2\x05\0\0\0\0\0\0\x80", 12), KwStreamReadSet, v);
         }},
        {"reading an array", [](Values&) {},
         [](Values& v) {
             // The escapes before the letters are octal because a hexadecimal one takes in every
             // hex digit after it: \x01a would be one byte, not a 1 and the letter "a".
             return ReadWith(
                 std::string("\0\0\0\2\0\0\0\1a\x03\0\0\0\x07\0\0\0\1A\x04\0\0\0\2hi", 26),
                 KwStreamReadArray, v);
         }},
    });
}

bool PickleModule(const KwScriptModule& module, Values& values) {
    KwStreamRef stream;
    if (!KwMemoryOutputStreamCreate(stream))
        return false;
    // The outcome is passed on instead of returned at once, as the stream has to be finished and
    // released after a failed write too.
    bool written = KwPickleWrite(stream, &kKwScriptModulePickleInfo, &module);
    return FinishAsData(stream, written, values);
}

// Reads the module pickled in the data and writes it again into the result.
bool RepickleModule(KwDataRef bytes, Values& values) {
    KwStreamRef stream;
    if (!KwMemoryInputStreamCreate(KwDataGetBytePtr(bytes), KwDataGetLength(bytes), stream))
        return false;
    // Zeroed, so that after a failed read the comparison below shows what the read left behind and
    // not chance contents.
    KwScriptModule module = {};
    bool read = KwPickleRead(stream, &kKwScriptModulePickleInfo, &module);
    KwValueRelease(stream);
    if (!read) {
        // A failed read leaves no member that points anywhere or counts anything.
        static const KwScriptModule kEmpty = {};
        // The comparison covers the members from name up to, but not including, runtime_state. A
        // member placed outside that span is not checked.
        size_t first = offsetof(KwScriptModule, name),
               end = offsetof(KwScriptModule, runtime_state);
        EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&module) + first,
                              reinterpret_cast<const char*>(&kEmpty) + first, end - first),
                  0);
        return false;
    }
    bool written = PickleModule(module, values);
    // A module that was read owns its contents, so they are released even when writing it again
    // failed.
    KwPickleRelease(&kKwScriptModulePickleInfo, &module);
    return written;
}

TEST(AllocationFailure, Pickles) {
    // Built before any failure is armed and shared by all runs; being static, the modules can be
    // used by lambdas that capture nothing.
    static SampleModule s_sample(kLongText);
    static EveryKindModule s_every;
    ExpectCleanFailures({
        {"writing a module", [](Values&) {},
         [](Values& v) { return PickleModule(s_sample.module, v); }},
        {"writing a module of every kind", [](Values&) {},
         [](Values& v) { return PickleModule(s_every.module, v); }},
        {"reading a module and writing it again",
         [](Values& v) {
             Values pickled;
             ASSERT_TRUE(PickleModule(s_sample.module, pickled));
             // The local pickled gives back its own reference when make ends, so the input needs
             // one of its own.
             v.inputs = {KwValueRetain(pickled.result)};
         },
         [](Values& v) { return RepickleModule(v[0], v); }},
        {"reading a module of every kind and writing it again",
         [](Values& v) {
             Values pickled;
             ASSERT_TRUE(PickleModule(s_every.module, pickled));
             v.inputs = {KwValueRetain(pickled.result)};
         },
         [](Values& v) { return RepickleModule(v[0], v); }},
    });
}

} // namespace
