import { LegalPage, type LegalSection } from './LegalPage';

const sections: LegalSection[] = [
  {
    heading: '1. Introduction',
    paragraphs: [
      'This Privacy Policy explains what information Kelvaro MMO collects when you play, why we collect it, and what choices you have.',
    ],
  },
  {
    heading: '2. Information We Collect',
    paragraphs: [
      'Account details you give us: username, e-mail address and password (stored only as a secure hash). Game data: your kingdom, resources, items, progress, alliance membership and chat messages. Technical data: the client version and the times you connect.',
    ],
  },
  {
    heading: '3. How We Use Information',
    paragraphs: [
      'We use your information to run your account and the game, keep the game fair and secure, answer support requests, and improve the game.',
    ],
  },
  {
    heading: '4. Information Kept on Your Computer',
    paragraphs: [
      'The client keeps your session token in your system’s protected secret storage and keeps game settings and recent chat messages in its local storage, so that you stay signed in and the game starts quickly. Signing out removes the session token.',
    ],
  },
  {
    heading: '5. Sharing of Information',
    paragraphs: [
      'Other players see your username, kingdom, rankings, alliance and chat messages. We do not sell your personal information. We share it only with service providers who help us run the game, or when the law requires it.',
    ],
  },
  {
    heading: '6. Payments',
    paragraphs: [
      'Purchases are handled by payment providers. We receive a record of what you bought, not your full card details.',
    ],
  },
  {
    heading: '7. Data Retention',
    paragraphs: [
      'We keep your information while your account exists. When you delete your account we remove your personal information, except what we must keep by law.',
    ],
  },
  {
    heading: '8. Security',
    paragraphs: [
      'Connections to the game server are encrypted, passwords are stored hashed, and access to our systems is limited. No system is perfectly secure, so please use a strong password that you use nowhere else.',
    ],
  },
  {
    heading: '9. Children',
    paragraphs: [
      'The game is not meant for young children. If you believe a child has given us personal information without a parent’s consent, contact us and we will delete it.',
    ],
  },
  {
    heading: '10. Your Rights and Changes to This Policy',
    paragraphs: [
      'You may ask to see, correct or delete your personal information. We may update this policy; the date above shows the latest version, and we will announce important changes in the game.',
    ],
  },
  {
    heading: '11. Contact Us',
    paragraphs: [
      'For privacy questions or requests, contact the Kelvaro team through the in-game support channel.',
    ],
  },
];

export function PrivacyPage() {
  return <LegalPage title="Privacy Policy" sections={sections} />;
}
