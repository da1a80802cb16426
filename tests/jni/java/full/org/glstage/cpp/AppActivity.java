package org.glstage.cpp;

// Stands in for the host activity: remembers what the native side told it.
public class AppActivity {
    public static AppActivity current = new AppActivity();
    public static int calls = 0;
    public static boolean lastAgree = false;

    public static Object rtnActivity() {
        return current;
    }

    public void isUserAgreeYszc(boolean agree) {
        calls++;
        lastAgree = agree;
    }
}
