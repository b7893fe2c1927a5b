// Every life area: hide or show it, rename it, give it a colour and a description, add new ones. The rest area
// is always shown and keeps its colour; no two areas share a name and colour (case, blanks and Unicode
// composition aside).
import { useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { Button, ButtonRow, Dialog, FieldLabel, Icon, RowDivider, SettingsGroup, Toggle, useRovingOptions, useUi } from '@/components';
import { t } from '@/i18n';
import { NAME_TOO_LONG } from '@/i18n/names';
import type { ColorKey, LifeSphere } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from '@/chrome/screen';
import { canHideSphere, CUSTOM_SPHERE_COLORS, nextSphereColor, sphereKey, sphereKeyTaken, useAppStore } from '@/store';
import { Border, Functional, sphereColor, Surface, TextColor, Typography } from '@/theme';
import { nameTooLong } from '@/store/validate';
import { SPHERES_TEXT } from './texts';
import { webStyle } from '@/components/web';

interface Entry {
  id: string | null;
  name: string;
  colorKey: ColorKey;
  description: string;
}

type Texts = (typeof SPHERES_TEXT)['en'];

function noteOf(s: LifeSphere, spheres: LifeSphere[], tx: Texts): string | null {
  if (s.isArchived) return tx.hidden;
  if (s.colorKey === 'rest') return tx.rest;
  return canHideSphere(spheres, s.id) ? null : tx.lastVisible;
}

/** Whether the entry's name and colour belong to another sphere; an edit that keeps its identity is never taken. */
export function entryTaken(spheres: LifeSphere[], e: Entry): boolean {
  const edited = e.id ? spheres.find((s) => s.id === e.id) : undefined;
  if (edited && sphereKey(edited) === sphereKey(e)) return false;
  return sphereKeyTaken(spheres, e, e.id ?? undefined);
}

export function SpheresScreen() {
  const { locale } = useUi();
  const tx = t(SPHERES_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const scroll = useScrollMemory();
  const spheres = useAppStore((s) => s.spheres);
  const [entry, setEntry] = useState<Entry | null>(null);

  const openEdit = (s: LifeSphere) => setEntry({ id: s.id, name: s.name, colorKey: s.colorKey, description: s.description ?? '' });
  const openNew = () => setEntry({ id: null, name: '', colorKey: nextSphereColor(spheres), description: '' });

  return (
    <View style={styles.fill}>
      <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && styles.contentMobile]} {...({ dataSet: { screen: 'spheres' } } as object)}>
        <View style={styles.column}>
          <PageHeader title={tx.title} meta={<Text style={styles.subtitle}>{tx.subtitle}</Text>} />
          <SettingsGroup>
            {spheres.map((s, i) => {
              const note = noteOf(s, spheres, tx);
              const desc = [s.description, note].filter(Boolean).join('\n');
              const toggle = s.isArchived || canHideSphere(spheres, s.id);
              return (
                <View key={s.id} {...({ dataSet: { sphereRow: s.id, sphereColor: s.colorKey, sphereHidden: String(!!s.isArchived) } } as object)}>
                  {i > 0 ? <RowDivider /> : null}
                  {/* The row's press and its toggle are siblings: a switch inside a button reaches no one. */}
                  <View style={styles.row}>
                    <Pressable role="button" onPress={() => openEdit(s)} style={({ pressed }) => [styles.rowPress, pressed && { backgroundColor: Surface.hover }]}>
                      <View style={[styles.dot, { backgroundColor: sphereColor(s.colorKey) }]} />
                      <View style={styles.rowText}>
                        <Text numberOfLines={2} style={styles.rowTitle}>
                          {s.name}
                        </Text>
                        {desc ? <Text style={styles.rowDesc}>{desc}</Text> : null}
                      </View>
                      <Icon name="chevron_right" size={20} color={TextColor.secondary} />
                    </Pressable>
                    <View style={styles.rowToggle}>
                      {toggle ? (
                        <Toggle value={!s.isArchived} label={`${tx.shown}: ${s.name}`} onValueChange={(on) => useAppStore.getState().updateSphere(s.id, { isArchived: !on })} />
                      ) : (
                        <View style={styles.noToggle} />
                      )}
                    </View>
                  </View>
                </View>
              );
            })}
          </SettingsGroup>
          <View style={styles.addRow}>
            <Button label={tx.add} tone="tint" onPress={openNew} />
          </View>
        </View>
      </ScrollView>
      {entry ? <SphereDialog entry={entry} onChange={setEntry} onClose={() => setEntry(null)} tx={tx} /> : null}
    </View>
  );
}

function SphereDialog({ entry: e, onChange, onClose, tx }: { entry: Entry; onChange: (e: Entry) => void; onClose: () => void; tx: Texts }) {
  const { locale } = useUi();
  const spheres = useAppStore((s) => s.spheres);
  const edited = e.id ? spheres.find((s) => s.id === e.id) : undefined;
  const taken = entryTaken(spheres, e);
  const long = nameTooLong(e.name.trim());
  const ok = !!e.name.trim() && !taken && !long;
  const set = (patch: Partial<Entry>) => onChange({ ...e, ...patch });
  const swatch = useRovingOptions(CUSTOM_SPHERE_COLORS.length, CUSTOM_SPHERE_COLORS.indexOf(e.colorKey), (i) => set({ colorKey: CUSTOM_SPHERE_COLORS[i] }));
  const save = () => {
    if (!ok) return;
    const name = e.name.trim();
    const description = e.description.trim() || undefined;
    const st = useAppStore.getState();
    if (e.id) st.updateSphere(e.id, { name, colorKey: e.colorKey, description });
    else st.addSphere({ name, colorKey: e.colorKey, description });
    onClose();
  };
  const title = e.id ? tx.edit : tx.create;
  return (
    <Dialog visible onDismiss={onClose} maxWidth={420} label={title}>
      <View style={styles.dialog} {...({ dataSet: { screen: 'sphere-dialog' } } as object)}>
        <Text role="heading" aria-level={2} style={styles.dialogTitle}>
          {title}
        </Text>
        <View style={styles.group}>
          <FieldLabel label={tx.name} required />
          <TextInput
            value={e.name}
            onChangeText={(name) => set({ name })}
            autoFocus
            placeholder={tx.namePlaceholder}
            placeholderTextColor={TextColor.muted}
            aria-label={tx.name}
            aria-invalid={taken || long}
            style={[styles.input, (taken || long) && { borderColor: Functional.danger }]}
          />
          {taken || long ? (
            <Text role="alert" style={styles.error}>
              {taken ? tx.taken : t(NAME_TOO_LONG, locale)}
            </Text>
          ) : null}
        </View>
        {edited?.colorKey === 'rest' ? null : (
          <View style={styles.group}>
            <FieldLabel label={tx.color} />
            <View role="radiogroup" aria-label={tx.color} style={styles.swatches}>
              {CUSTOM_SPHERE_COLORS.map((c, i) => {
                const on = e.colorKey === c;
                return (
                  <Pressable
                    key={c}
                    role="radio"
                    aria-checked={on}
                    aria-label={tx[c as keyof Texts]}
                    onPress={() => set({ colorKey: c })}
                    {...swatch(i)}
                    style={[styles.swatchRing, on && { borderColor: TextColor.primary }]}
                  >
                    <View style={[styles.swatch, { backgroundColor: sphereColor(c) }]} />
                  </Pressable>
                );
              })}
            </View>
          </View>
        )}
        <View style={styles.group}>
          <FieldLabel label={tx.description} optional />
          <TextInput
            value={e.description}
            onChangeText={(description) => set({ description })}
            maxLength={140}
            placeholder={tx.descriptionPlaceholder}
            placeholderTextColor={TextColor.muted}
            aria-label={tx.description}
            style={styles.input}
          />
        </View>
        <ButtonRow>
          <Button label={tx.cancel} tone="tint" onPress={onClose} />
          <Button label={tx.save} onPress={save} disabled={!ok} />
        </ButtonRow>
      </View>
    </Dialog>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { padding: 28, paddingHorizontal: 24, paddingBottom: 64 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: 560, alignSelf: 'center', gap: 16 },
  subtitle: { ...Typography.body, color: TextColor.secondary },
  dot: { width: 12, height: 12, borderRadius: 6 },
  row: { flexDirection: 'row', alignItems: 'center' },
  rowPress: { flex: 1, flexDirection: 'row', alignItems: 'center', gap: 12, minHeight: 44, paddingLeft: 16, paddingRight: 8, paddingVertical: 10 },
  rowText: { flex: 1, gap: 2 },
  rowTitle: { ...Typography.bodyMed, color: TextColor.primary },
  rowDesc: { ...Typography.small, color: TextColor.secondary },
  rowToggle: { paddingRight: 16, paddingLeft: 4 },
  // Keeps the chevrons of rows without a toggle in line with the others.
  noToggle: { width: 40 },
  addRow: { flexDirection: 'row' },
  dialog: { gap: 16 },
  dialogTitle: { ...Typography.h2, color: TextColor.primary },
  group: { gap: 8 },
  input: webStyle({ ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 9, outlineStyle: 'none' }),
  error: { ...Typography.caption, color: Functional.danger },
  swatches: { flexDirection: 'row', gap: 10 },
  swatchRing: { width: 40, height: 40, borderRadius: 20, borderWidth: 2, borderColor: 'transparent', alignItems: 'center', justifyContent: 'center' },
  swatch: { width: 30, height: 30, borderRadius: 15 },
});
