#pragma once

// The audio mixer of the room: the participant slots whose voices it adds.
class C_TSequencerAudioAdd
{
public:
    virtual ~C_TSequencerAudioAdd() = default;

    // A participant slot joins the mix.
    virtual void AddClient(int /*slot*/) {}
};
