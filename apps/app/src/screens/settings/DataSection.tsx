// The "Data" section: the folder of the database (desktop shell), the JSON export (plain or under a
// password), the import, erasing all data, and the crash-report switch when reporting is configured.
import { useEffect, useRef, useState } from 'react';
import { StyleSheet, Text, TextInput, View } from 'react-native';
import { Dialog, RowButton, SettingRow, SettingsGroup, SettingsSection, Toggle, useUi } from '@/components';
import { t } from '@/i18n';
import { useAppStore, lastImportFailure, lastImportRefusal } from '@/store';
import { useAuthStore } from '@/auth/store';
import { isDesktopShell, invoke } from '@/platform/shell';
import { dataDirForDisplay, getCustomDataDir } from '@/platform/prefs';
import { BackupFileTooLargeError, chooseDataDir, clearCustomDataDir, exportToJsonFile, getCurrentDataFilePath, importFromJsonFile } from '@/platform/data-files';
import { canExportProtected, decryptExport, encryptExport, InvalidExportFormatError, isEncryptedExport, MIN_EXPORT_PASSWORD_LEN } from '@/store/export-crypto';
import { todayKey } from '@/rules/dates';
import { useDevicePrefs } from '@/platform/prefs';
import { crashReportingAvailable } from '@/platform/crash-reports';
import { TextColor, Typography } from '@/theme';
import { eraseAllData } from './erase';
import { exportLimitProblem, type ExportLimitProblem } from './exportLimit';
import { IMPORT_MAX_CHARS, IMPORT_MAX_ROWS } from '@/store/import-validation';
import { nextFrame, useLongWork } from './longWork';
import { fill, SETTINGS_TEXT } from './texts';
import { useImportOutcome } from './importOutcome';
import { DialogButtons, DialogTitle, ProgressLine, SecretField, dialogStyles } from './ui';

const signedIn = () => useAuthStore.getState().status === 'signed-in';
const reasonOf = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function DataSection({ showToast }: { showToast(text: string): void }) {
  const { locale } = useUi();
  const tx = t(SETTINGS_TEXT, locale);
  const desktop = isDesktopShell();
  const [custom, setCustom] = useState(getCustomDataDir);
  // Named at render, so a language switch renames the default folder at once.
  const folder = dataDirForDisplay(custom, locale);
  const [path, setPath] = useState('');
  const [moving, setMoving] = useState(false);
  const [picking, setPicking] = useState(false);
  const [exportOpen, setExportOpen] = useState(false);
  const [protect, setProtect] = useState(false);
  const [exportPw, setExportPw] = useState('');
  // Typed twice: a typo in a password nobody can recover would make the backup unreadable.
  const [exportPwAgain, setExportPwAgain] = useState('');
  const [exportTried, setExportTried] = useState(false);
  const againField = useRef<TextInput>(null);
  const [exporting, setExporting] = useState(false);
  const [pending, setPending] = useState<string | null>(null);
  const [importPw, setImportPw] = useState('');
  const [importError, setImportError] = useState<'invalid-format' | 'wrong-password' | null>(null);
  const importField = useRef<TextInput>(null);
  const [unlocking, setUnlocking] = useState(false);
  const [confirmReset, setConfirmReset] = useState(false);
  const crashReports = useDevicePrefs((s) => s.crashReports);
  const setCrashReports = useDevicePrefs((s) => s.setCrashReports);
  const work = useLongWork();

  const refreshPath = (fallback?: string) =>
    getCurrentDataFilePath().then(setPath, () => {
      if (fallback !== undefined) setPath(fallback);
    });
  useEffect(() => {
    if (desktop) getCurrentDataFilePath().then(setPath, () => undefined);
  }, [desktop]);

  const choose = async () => {
    // The move is announced once a folder is chosen, not while the dialog is still open.
    setPicking(true);
    try {
      const dir = await chooseDataDir(() => setMoving(true));
      if (dir === null) return showToast(tx.selectionCancelled);
      setCustom(dir);
      await refreshPath(dir);
      showToast(fill(tx.folderSet, { dir }));
    } catch (e) {
      // The folder is stored only after a successful move: nothing changed.
      showToast(fill(tx.folderMoveFailed, { reason: reasonOf(e) }));
    } finally {
      setPicking(false);
      setMoving(false);
    }
  };

  const resetFolder = async () => {
    setMoving(true);
    try {
      try {
        await invoke('db_relocate', { newDir: null });
      } catch (e) {
        console.warn('[settings] moving the database back to the default folder failed', e);
        return showToast(fill(tx.folderMoveFailed, { reason: reasonOf(e) }));
      }
      await clearCustomDataDir();
      setCustom(null);
      await refreshPath();
      showToast(tx.folderResetDone);
    } finally {
      setMoving(false);
    }
  };

  const passwordsMatch = exportPw === exportPwAgain;
  // Said once the second entry has gone wrong, not while it is still being typed (or after a press that could not export).
  const passwordsDiffer = protect && exportPwAgain !== '' && !passwordsMatch && (exportTried || !exportPw.startsWith(exportPwAgain));
  const exportAcceptable = !protect || (canExportProtected(exportPw) && passwordsMatch);
  const clearExportPasswords = () => {
    setExportPw('');
    setExportPwAgain('');
    setExportTried(false);
  };
  const doExport = async () => {
    if (exporting) return;
    if (!exportAcceptable) return setExportTried(true);
    setExporting(true);
    try {
      let tooLarge: ExportLimitProblem = null;
      const written = await work.run(tx.working, async (report) => {
        await nextFrame();
        let text = useAppStore.getState().exportState();
        tooLarge = exportLimitProblem(text, useAppStore.getState());
        if (protect) {
          text = await encryptExport(text, exportPw, (f) => report(tx.derivingKey, f));
          report(tx.working, null);
        }
        const name = `tallowind-export-${todayKey(useAppStore.getState().settings.dayStartHour)}${protect ? '.tallowind.json' : '.json'}`;
        return exportToJsonFile(text, name);
      });
      setExportOpen(false);
      clearExportPasswords();
      const big = tooLarge as ExportLimitProblem;
      const n = (v: number) => v.toLocaleString(locale);
      if (written && big) {
        showToast(big.kind === 'rows'
          ? fill(tx.exportedTooManyRows, { limit: n(IMPORT_MAX_ROWS), table: big.table, size: n(big.size) })
          : fill(tx.exportedTooLong, { limit: n(IMPORT_MAX_CHARS), size: n(big.size) }));
      } else showToast(written ? tx.exported : tx.exportFailed);
    } catch {
      showToast(tx.exportFailed);
    } finally {
      setExporting(false);
    }
  };

  const runImport = async (text: string) => {
    const result = await work.run(tx.working, async () => {
      await nextFrame();
      return useAppStore.getState().importState(text);
    });
    if (result === 'ok') showToast(tx.imported);
    else if (result === 'write-failed' || result === 'rollback-failed') useImportOutcome.getState().hold({ result, ...(lastImportFailure() ?? { reason: 'other', detail: null }) });
    else {
      const reason = lastImportRefusal();
      showToast(reason ? fill(tx.invalidFileReason, { reason }) : tx.invalidFile);
    }
  };

  const startImport = async () => {
    if (signedIn()) return showToast(tx.signOutFirst);
    let text: string | null;
    try {
      text = await importFromJsonFile();
    } catch (e) {
      console.warn('[settings] import read failed', e);
      return showToast(e instanceof BackupFileTooLargeError ? fill(tx.invalidFileReason, { reason: e.message }) : tx.invalidFile);
    }
    if (text === null) return;
    if (isEncryptedExport(text)) {
      setImportPw('');
      setImportError(null);
      setPending(text);
      return;
    }
    await runImport(text);
  };

  const unlock = async () => {
    const text = pending;
    if (!text || unlocking) return;
    if (signedIn()) {
      setPending(null);
      return showToast(tx.signOutFirst);
    }
    setUnlocking(true);
    let plain: string;
    try {
      plain = await work.run(tx.derivingKey, (report) => decryptExport(text, importPw, (f) => report(tx.derivingKey, f)));
    } catch (e) {
      setImportError(e instanceof InvalidExportFormatError ? 'invalid-format' : 'wrong-password');
      setUnlocking(false);
      // The field has the focus again with its text selected, so the next try replaces the last (the Unlock
      // button held the focus, and typing went nowhere).
      const field = importField.current as (TextInput & { select?: () => void }) | null;
      field?.focus();
      field?.select?.();
      return;
    }
    setPending(null);
    setImportPw('');
    setImportError(null);
    setUnlocking(false);
    await runImport(plain);
  };

  const erase = async () => {
    setConfirmReset(false);
    if (signedIn()) return showToast(tx.signOutFirst);
    const ok = await work.run(tx.working, () => eraseAllData());
    showToast(ok ? tx.dataReset : tx.writeFailed);
  };

  return (
    <SettingsSection title={tx.data}>
      {desktop ? (
        <SettingsGroup>
          <SettingRow
            title={tx.dataFolder}
            desc={folder}
            control={
              <View style={styles.buttons}>
                <RowButton label={tx.choose} busy={moving} disabled={picking} onPress={() => void choose()} />
                {custom ? <RowButton label={tx.reset} disabled={moving || picking} onPress={() => void resetFolder()} /> : null}
              </View>
            }
          >
            {path ? (
              <Text numberOfLines={1} style={styles.path} testID="data-file-path">
                {path}
              </Text>
            ) : null}
            {moving ? <ProgressLine label={tx.movingFolder} fraction={null} /> : null}
            <Text style={styles.path}>{tx.folderHint}</Text>
          </SettingRow>
        </SettingsGroup>
      ) : null}
      <View style={styles.buttons}>
        <RowButton
          label={tx.exportJson}
          onPress={() => {
            setProtect(false);
            clearExportPasswords();
            setExportOpen(true);
          }}
        />
        <RowButton label={tx.import} onPress={() => void startImport()} />
        <RowButton label={tx.resetData} tone="danger" onPress={() => (signedIn() ? showToast(tx.signOutFirst) : setConfirmReset(true))} />
      </View>
      {work.shown && !exportOpen && !pending ? <ProgressLine label={work.shown.label} fraction={work.shown.fraction} /> : null}
      {crashReportingAvailable ? (
        <SettingsGroup>
          <SettingRow title={tx.crashReports} desc={tx.crashReportsDesc} control={<Toggle label={tx.crashReports} value={crashReports} onValueChange={setCrashReports} />} />
        </SettingsGroup>
      ) : null}

      <Dialog visible={exportOpen} onDismiss={() => setExportOpen(false)} label={tx.exportJson}>
        <View style={dialogStyles.body}>
          <DialogTitle title={tx.exportJson} text={tx.exportIntro} />
          <SettingRow title={tx.protect} control={<Toggle label={tx.protect} value={protect} onValueChange={setProtect} />} />
          {protect ? (
            <>
              <SecretField
                label={tx.password}
                value={exportPw}
                onChangeText={(v) => {
                  setExportPw(v);
                  setExportTried(false);
                }}
                autoFocus
                onSubmitEditing={() => againField.current?.focus()}
                testID="export-password"
              />
              {!canExportProtected(exportPw) ? <Text style={dialogStyles.hint}>{fill(tx.passwordMin, { n: MIN_EXPORT_PASSWORD_LEN })}</Text> : null}
              <SecretField
                ref={againField}
                label={tx.passwordAgain}
                value={exportPwAgain}
                onChangeText={(v) => {
                  setExportPwAgain(v);
                  setExportTried(false);
                }}
                onSubmitEditing={() => void doExport()}
                aria-invalid={passwordsDiffer}
                aria-describedby={passwordsDiffer ? 'export-passwords-differ' : undefined}
                testID="export-password-again"
              />
              {passwordsDiffer ? <Text nativeID="export-passwords-differ" role="alert" style={dialogStyles.error}>{tx.passwordsDiffer}</Text> : null}
            </>
          ) : null}
          {work.shown && exportOpen ? <ProgressLine label={work.shown.label} fraction={work.shown.fraction} /> : null}
          <DialogButtons cancel={tx.cancel} onCancel={() => setExportOpen(false)} submit={tx.export} busy={exporting} disabled={!exportAcceptable} onSubmit={() => void doExport()} testID="export-submit" />
        </View>
      </Dialog>

      <Dialog visible={pending !== null} onDismiss={() => setPending(null)} label={tx.passwordRequired}>
        <View style={dialogStyles.body}>
          <DialogTitle
            title={tx.passwordRequired}
            text={importError === 'invalid-format' ? tx.notAnExport : importError === 'wrong-password' ? tx.wrongPassword : tx.protectedExport}
          />
          <SecretField
            ref={importField}
            label={tx.password}
            value={importPw}
            onChangeText={(v) => {
              setImportPw(v);
              setImportError(null);
            }}
            autoFocus
            onSubmitEditing={() => void unlock()}
            // Enter keeps the field focused: after "Wrong password" the next try is typed straight in.
            blurOnSubmit={false}
            testID="import-password"
          />
          {work.shown && pending ? <ProgressLine label={work.shown.label} fraction={work.shown.fraction} /> : null}
          <DialogButtons cancel={tx.cancel} onCancel={() => setPending(null)} submit={tx.unlock} busy={unlocking} onSubmit={() => void unlock()} testID="import-unlock" />
        </View>
      </Dialog>

      <Dialog visible={confirmReset} onDismiss={() => setConfirmReset(false)} label={tx.deleteAllTitle}>
        <View style={dialogStyles.body}>
          <DialogTitle title={tx.deleteAllTitle} text={tx.deleteAllBody} />
          <DialogButtons cancel={tx.cancel} onCancel={() => setConfirmReset(false)} submit={tx.delete} danger onSubmit={() => void erase()} testID="reset-confirm" />
        </View>
      </Dialog>
    </SettingsSection>
  );
}

const styles = StyleSheet.create({
  buttons: { flexDirection: 'row', flexWrap: 'wrap', gap: 8 },
  path: { ...Typography.caption, color: TextColor.secondary, marginTop: 4 },
});
