#pragma once
// The party members who follow the hero by repeating the steps of its
// trail, a number of steps (the follower spacing) apart.

// The members' frame: their speed and shadow from the hero's settings, the
// step each repeats when the hero recorded one, their motion and the wrap
// around a looping map; then the trail's oldest step is dropped once used.
void UpdatePartyFollowers();

// Every member on the hero's tile and drawn position, and a trail of
// kTrailLength empty steps, so the members set out again from the hero
// (after a transfer and a change of the party).
void GatherPartyOnHero();
