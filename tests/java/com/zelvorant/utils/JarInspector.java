package com.zelvorant.utils;

import java.lang.invoke.MethodType;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.List;

/** Looks into another jar (the app's real Java side) without letting its classes meet the doubles. */
public final class JarInspector {
    private JarInspector() {}

    /**
     * The entries "classPath|method|descriptor|kind" (kind "static" or "native") that the jar lacks:
     * no static method of that name and exact JNI descriptor, or one that is not native when asked.
     */
    public static String[] missing(String jarPath, String[] entries) throws Exception {
        List<String> out = new ArrayList<>();
        try (URLClassLoader loader =
                     new URLClassLoader(IsolatedJar.withEngine(jarPath), ClassLoader.getPlatformClassLoader())) {
            for (String entry : entries) {
                String[] f = entry.split("\\|");
                Class<?> cls;
                try {
                    cls = Class.forName(f[0].replace('/', '.'), false, loader);
                } catch (ClassNotFoundException e) {
                    out.add(entry + " (no class)");
                    continue;
                }
                boolean found = false;
                for (Method m : cls.getDeclaredMethods()) {
                    String descriptor = MethodType.methodType(m.getReturnType(), m.getParameterTypes())
                            .toMethodDescriptorString();
                    int mod = m.getModifiers();
                    if (m.getName().equals(f[1]) && descriptor.equals(f[2]) && Modifier.isStatic(mod)
                            && (!f[3].equals("native") || Modifier.isNative(mod))) {
                        found = true;
                    }
                }
                if (!found) {
                    out.add(entry);
                }
            }
        }
        return out.toArray(new String[0]);
    }
}
