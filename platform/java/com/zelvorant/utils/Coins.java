package com.zelvorant.utils;

/** Coin arithmetic shared by purchases and the offer wall: never below 0, never past the int range. */
final class Coins {
    /** Coins of the three packs of the shop, by pack index. */
    static final int[] PACKS = {5000, 12000, 25000};

    private Coins() {}

    static int add(int balance, int amount) {
        long sum = (long) Math.max(0, balance) + amount;
        return (int) Math.max(0, Math.min(Integer.MAX_VALUE, sum));
    }
}
