// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The card faces, in resource order: face n is entry n - 1 and its picture is "BMPn". The art
// generator draws each one from its emoji on a card of its tint; the board reads out its Russian name
// when the card lies open. One list, so the pictures and what a screen reader says cannot drift apart.
//
// Chosen so that no two look alike at a glance, also to a red-green colour-blind player: one of each
// family of shapes (one smiley, one heart, one head of each colour) and a card tint that sets each motif
// off. The generator measures this on every run and refuses a set that falls short.

#include <iterator>

namespace facelist {

struct Face {
    char32_t emoji[4];   // code points of the emoji, unused ones 0
    unsigned tint;       // 0xRRGGBB: the card behind the picture
    const char *english; // for the contact sheet and for whoever picks a replacement
    const char *russian; // UTF-8, what a screen reader says of the open card
};

inline constexpr Face Faces[] = {
    // Faces
    {{0x1F600}, 0xF6F6EE, "grinning face", "смеющееся лицо"},
    {{0x1F921}, 0xB0D6FA, "clown", "клоун"},
    {{0x1F383}, 0xDCEEFF, "jack-o-lantern", "тыква-фонарь"},
    // Animals
    {{0x1F436}, 0xFFF6D6, "dog", "собака"},
    {{0x1F43C}, 0xFACEAA, "panda", "панда"},
    {{0x1F98A}, 0xF6F6EE, "fox", "лиса"},
    {{0x1F435}, 0xD6E2FF, "monkey", "обезьяна"},
    {{0x1F427}, 0xF6F6EE, "penguin", "пингвин"},
    {{0x1F41E}, 0xFCFAC4, "ladybird", "божья коровка"},
    {{0x1F422}, 0xFCFAC4, "turtle", "черепаха"},
    {{0x1F98B}, 0xFFE2E8, "butterfly", "бабочка"},
    {{0x1F420}, 0xFACEAA, "tropical fish", "тропическая рыбка"},
    {{0x1F996}, 0xDCEEFF, "T-rex", "тираннозавр"},
    {{0x1F99C}, 0xFFF6D6, "parrot", "попугай"},
    {{0x1F99A}, 0xC4E8B0, "peacock", "павлин"},
    {{0x1F989}, 0xE4F8DE, "owl", "сова"},
    {{0x1F993}, 0xFFF6D6, "zebra", "зебра"},
    // Fruit and vegetables
    {{0x1F34D}, 0xDCEEFF, "pineapple", "ананас"},
    {{0x1F352}, 0xB0D6FA, "cherries", "вишни"},
    {{0x1F347}, 0xF6F6EE, "grapes", "виноград"},
    {{0x1F34B}, 0xDEF6F4, "lemon", "лимон"},
    {{0x1F966}, 0xDCEEFF, "broccoli", "брокколи"},
    {{0x1F344}, 0xFFECD6, "toadstool", "мухомор"},
    // Buildings
    {{0x1F3F0}, 0xF6F6EE, "castle", "замок"},
    {{0x1F3E0}, 0xF6F6EE, "house", "дом"},
    {{0x1F3AA}, 0xFCFAC4, "circus tent", "цирковой шатёр"},
    // Landscapes and nature
    {{0x1F30B}, 0xDEF6F4, "volcano", "вулкан"},
    {{0x1F305}, 0xB0D6FA, "sunrise over the sea", "восход над морем"},
    {{0x1F308}, 0xDEF6F4, "rainbow", "радуга"},
    {{0x1F30D}, 0xFACEAA, "globe", "земной шар"},
    {{0x1F525}, 0xDEF6F4, "fire", "пламя"},
    // Portraits
    {{0x1F478}, 0xF6F6EE, "princess", "принцесса"},
    {{0x1F9DE}, 0xDCEEFF, "genie", "джинн"},
    {{0x1F9DF}, 0xD6E2FF, "zombie", "зомби"},
    {{0x1F977}, 0xDEF6F4, "ninja", "ниндзя"},
    {{0x1F482}, 0xFCFAC4, "guardsman", "гвардеец"},
    // Heart
    {{0x2764, 0xFE0F}, 0xB0D6FA, "red heart", "красное сердце"},
    // Things and patterns
    {{0x1F680}, 0xF6F6EE, "rocket", "ракета"},
    {{0x1F381}, 0xFCFAC4, "gift", "подарок"},
    {{0x1F682}, 0xFFF6D6, "steam locomotive", "паровоз"},
    {{0x1F3A9}, 0xDCEEFF, "top hat", "цилиндр"},
    {{0x1F4F7}, 0xB0D6FA, "camera", "фотоаппарат"},
    {{0x1F3C1}, 0xDEF6F4, "chequered flag", "клетчатый флаг"},
    {{0x1F3AF}, 0xFFF6D6, "target", "мишень"},
    {{0x1F387}, 0xFCFAC4, "sparkler", "бенгальский огонь"},
    {{0x1F9FF}, 0xF6F6EE, "blue eye amulet", "амулет-глаз"},
    {{0x269B, 0xFE0F}, 0xECE4FF, "atom", "атом"},
};

inline constexpr int Count = int(std::size(Faces));

} // namespace facelist
