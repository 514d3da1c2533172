// Image lookup relative to an object: behaviours' stacks first, then the object's own stack and
// its family; by id and by name.
#include "stack_test_support.h"

#include "objects/behavior-table.h"
#include "stacks/image-lookup.h"

namespace {

struct ImageLookupTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        Name(main, "Main");
        Name(library, "Library");
        sub = new KwStack;
        Name(*sub, "Sub");
        main.appendSubstack(sub);
        for (KwStack* stack : {&main, &library, sub})
            AddCard(*stack);
        button = AddControl(main);
        helper = AddControl(library);
        own_logo = image(main, "logo");
        library_logo = image(library, "logo");
        sub_icon = image(*sub, "icon");
    }
    void TearDown() override {
        for (KwObject* object : {static_cast<KwObject*>(button), static_cast<KwObject*>(helper)})
            object->setBehaviorUse(nullptr);
        StackServicesFixture::TearDown();
    }

    static TestControl* image(KwStack& stack, const char* name) {
        TestControl* control = AddControl(stack, kKwObjectTypeImage);
        Name(*control, name);
        return control;
    }
    static void setBehavior(KwObject& object, KwObject& behavior) {
        KwParentScriptUse* use = KwParentScriptAcquire(&object, behavior.getId(), KwNAME("S"));
        ASSERT_NE(use, nullptr);
        use->getParentScript()->bind(&behavior);
        object.setBehaviorUse(use);
    }
    KwObject* byName(KwObject* object, const char* name) {
        Owned<__KwName> image_name(MakeName(name));
        return KwObjectResolveImage(object, image_name.get());
    }

    KwStack main, library;
    KwStack* sub = nullptr; // owned by main
    TestControl *button = nullptr, *helper = nullptr;
    TestControl *own_logo = nullptr, *library_logo = nullptr, *sub_icon = nullptr;
};

TEST_F(ImageLookupTest, TheObjectsStackAndItsFamilyAnswerByNameAndId) {
    EXPECT_EQ(byName(button, "logo"), own_logo);
    EXPECT_EQ(byName(button, "icon"), sub_icon); // a substack of the main stack
    EXPECT_EQ(byName(button, "missing"), nullptr);
    EXPECT_EQ(KwObjectResolveImageById(button, own_logo->getId()), own_logo);
    EXPECT_EQ(KwObjectResolveImageById(button, 0), nullptr);
    // Only images answer.
    Name(*button, "knob");
    EXPECT_EQ(byName(button, "knob"), nullptr);
    EXPECT_EQ(byName(nullptr, "logo"), nullptr);
}

TEST_F(ImageLookupTest, ABehavioursStackComesBeforeTheObjectsOwn) {
    setBehavior(*button, *helper);
    EXPECT_EQ(byName(button, "logo"), library_logo);
    EXPECT_EQ(KwObjectResolveImageById(button, library_logo->getId()), library_logo);
    // What the behaviour's stack lacks is still found in the object's own family.
    EXPECT_EQ(byName(button, "icon"), sub_icon);
    // The owners' behaviours count too: the stack's behaviour serves its controls.
    button->setBehaviorUse(nullptr);
    setBehavior(main, *helper);
    EXPECT_EQ(byName(button, "logo"), library_logo);
    main.setBehaviorUse(nullptr);
}

TEST_F(ImageLookupTest, BehavioursThatNameEachOtherInARingAreVisitedOnce) {
    setBehavior(*button, *helper);
    setBehavior(*helper, *button);
    EXPECT_EQ(byName(button, "icon"), sub_icon);
    EXPECT_EQ(byName(button, "nothing"), nullptr);
}

} // namespace
