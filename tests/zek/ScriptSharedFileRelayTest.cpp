// A file one participant shares, handled by both participants' scripts
// through "Sharedfile" over the loopback relay: each has its own resource
// table, image provider, file-server link and event manager, and the
// transfer events reach the handlers the scripts gave their handle.

#include <gtest/gtest.h>

#include <QDir>

#include <string>

#include "SampleParticipants.h"
#include "global/I_TMessageEmitter.h"
#include "global/I_TMessageReceiver.h"
#include "global/S_TMessage.h"
#include "resources/C_TResourceImageProvider.h"

using namespace sampleparticipants;

namespace {

// Hands the file server's records to whoever's tick is reading them.
class CurrentReceiver : public I_TMessageReceiver
{
public:
    std::function<void(S_TMessage*)> deliver;
    void ReceiveMessage(S_TMessage* message) override { deliver(message); }
};

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) % 251);
    return bytes;
}

// Handlers that note what reached the script.
const std::string kHandlers =
    "progress = -1; done = 0; removed = 0\n"
    "function ZEK.Sharedfile:OnDownload(received, size) progress = received; total = size end\n"
    "function ZEK.Sharedfile:DownloadComplete() done = done + 1; return true end\n"
    "function ZEK.Sharedfile:OnRemoved() removed = removed + 1; return true end\n";

class ScriptSharedFileRelay : public SampleParticipants
{
protected:
    void BeforeParticipants() override
    {
        // Both providers live in one process: the fixture hands each the
        // file records its own tick reads, in place of the bus registration.
        m_savedProvider = C_TResourceImageProvider::Hooks();
        C_TResourceImageProvider::S_THooks hooks = m_savedProvider;
        hooks.listen = nullptr;
        hooks.stopListening = nullptr;
        hooks.inAMeeting = [] { return true; };
        // About four packets a round.
        hooks.fileBitrate = [] { return 1400ULL * 4 * 1000 / 30; };
        hooks.exportFolder = [this] { return Own(*m_servers->current).folder.File(QStringLiteral("export/")); };
        C_TResourceImageProvider::SetHooks(hooks);
        SampleParticipants::BeforeParticipants();
        if (HasFatalFailure())
            return;
        for (S_TScripted* own : {&m_ownA, &m_ownB}) {
            QDir().mkpath(own->folder.File(QStringLiteral("cache")));
            QDir().mkpath(own->folder.File(QStringLiteral("export")));
            Provider(*own)->SetCache(own->folder.File(QStringLiteral("cache/")));
        }
        m_receiver.deliver = [this](S_TMessage* message) {
            if (m_servers->current)
                Provider(Own(*m_servers->current))->ReceiveMessage(message);
        };
        for (int id = MSG_TEXTURE_BUFFER; id <= MSG_UPDATE_TRANSFERT_RESOURCE_STATUS; ++id)
            I_TMessageEmitter::getInstance()->RegisterReceiver(&m_receiver, id);
    }

    void Ticked(Participant& p) override
    {
        Own(p).resources->Update(true);
        SampleParticipants::Ticked(p);
    }

    void BeforeTeardown() override
    {
        I_TMessageEmitter::getInstance()->RemoveReceiver(&m_receiver);
        SampleParticipants::BeforeTeardown();
        C_TResourceImageProvider::SetHooks(m_savedProvider);
    }

    static C_TResourceImageProvider* Provider(S_TScripted& own)
    {
        return static_cast<C_TResourceImageProvider*>(own.resources->GetResourceContentProvider(I_TResource::TFile));
    }

    // Both in the session with their file links logged in; then A shares
    // content, and B knows the file's size. The file's id, 0 on failure.
    unsigned int Share(const QByteArray& content)
    {
        Join();
        if (HasFatalFailure() || !ConnectFileLink(m_a) || !ConnectFileLink(m_b))
            return 0;
        if (!Until([&] { return m_a.fileLink->GetUserID() == m_a.user && m_b.fileLink->GetUserID() == m_b.user; }))
            return 0;
        if (!Own(m_a).folder.Write(QStringLiteral("shared/Report.pdf"), content))
            return 0;
        Enter(m_a);
        const unsigned int id =
            Own(m_a).resources->CreateResourceFromDropedFile(Own(m_a).folder.File(QStringLiteral("shared/Report.pdf")));
        const auto known = [&] {
            return Own(m_b).resources->GetResource(id) != nullptr
                   && Provider(Own(m_b))->GetResourceSize(id) == static_cast<unsigned int>(content.size());
        };
        return id != 0 && Until(known) ? id : 0;
    }

    // Both scripts hold a handle on the file, with the handlers.
    void Handles(unsigned int id)
    {
        for (Participant* p : {&m_a, &m_b})
            ASSERT_EQ(Run(*p, "file = ZEK.Sharedfile(" + std::to_string(id) + ")\n" + kHandlers), "");
    }

    int Number(Participant& p, const std::string& global) { return std::stoi(Eval(p, "result = " + global)); }

    C_TResourceImageProvider::S_THooks m_savedProvider;
    CurrentReceiver m_receiver;
};

TEST_F(ScriptSharedFileRelay, TheOtherParticipantDownloadsPausesAndResumesThroughItsHandle)
{
    const QByteArray content = Pattern(1400 * 120 + 77);
    const unsigned int id = Share(content);
    ASSERT_NE(id, 0u);
    Handles(id);
    if (HasFatalFailure())
        return;

    const std::string size = std::to_string(content.size());
    EXPECT_EQ(Eval(m_a, "result = tostring(file:IsCurrentUserOwner()) .. ' ' .. file:GetSize()"), "true " + size);
    EXPECT_EQ(Eval(m_b, "result = tostring(file:IsCurrentUserOwner()) .. ' ' .. file:GetSize()"), "false " + size);
    EXPECT_EQ(Eval(m_b, "result = file:GetFileName() .. ' ' .. file:GetOwner()"),
              "Report.pdf " + QString::number(m_a.user, 16).toStdString());
    // The owner has nothing to download.
    EXPECT_EQ(Eval(m_a, "result = tostring(file:StartDownload())"), "false");

    EXPECT_EQ(Eval(m_b, "result = tostring(file:IsDownloaded()) .. ' ' .. tostring(file:StartDownload())"),
              "false true");
    ASSERT_TRUE(Until([&] { return Number(m_b, "progress") >= 1400 * 8; }));
    EXPECT_EQ(Eval(m_b, "result = tostring(file:PauseDownload())"), "true");
    Settle();
    // What was on its way arrives; then the progress stands still.
    for (int round = 0; round < 20; ++round)
        Settle();
    const int paused = Number(m_b, "progress");
    Settle();
    EXPECT_EQ(Number(m_b, "progress"), paused);
    EXPECT_LT(paused, content.size());
    EXPECT_EQ(Eval(m_b, "result = done .. ' ' .. tostring(file:IsDownloaded())"), "0 false");

    EXPECT_EQ(Eval(m_b, "result = tostring(file:StartDownload())"), "true");
    ASSERT_TRUE(Until([&] { return Number(m_b, "done") == 1; }));
    EXPECT_EQ(Eval(m_b, "result = tostring(file:IsDownloaded()) .. ' ' .. progress"), "true " + size);
    EXPECT_EQ(Own(m_b).folder.Read(QStringLiteral("export/Report.pdf")), content);
    // A finished download takes no further command.
    EXPECT_EQ(Eval(m_b, "result = tostring(file:StartDownload()) .. tostring(file:CancelDownload())"), "falsefalse");
}

TEST_F(ScriptSharedFileRelay, ACancelledDownloadStopsAndTheOwnersRemovalReachesTheOther)
{
    const unsigned int id = Share(Pattern(1400 * 120));
    ASSERT_NE(id, 0u);
    Handles(id);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(Eval(m_b, "result = tostring(file:StartDownload())"), "true");
    ASSERT_TRUE(Until([&] { return Number(m_b, "progress") >= 1400 * 4; }));
    EXPECT_EQ(Eval(m_b, "result = tostring(file:CancelDownload())"), "true");
    for (int round = 0; round < 10; ++round)
        Settle();
    EXPECT_EQ(Eval(m_b, "result = done .. ' ' .. tostring(file:IsDownloaded())"), "0 false");

    // Only the owner's removal counts.
    Eval(m_b, "file:Remove()");
    Settle();
    EXPECT_EQ(Number(m_a, "removed") + Number(m_b, "removed"), 0);
    Eval(m_a, "file:Remove()");
    ASSERT_TRUE(Until([&] { return Number(m_b, "removed") == 1; }));
    // Nothing is left to fetch or measure.
    EXPECT_EQ(Eval(m_b, "result = tostring(file:StartDownload()) .. ' ' .. file:GetSize()"), "false 0");
}

} // namespace
