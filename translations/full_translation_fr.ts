<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>C_TContactPanel</name>
    <message>
        <source>CONTACTS</source>
        <translation>CONTACTS</translation>
    </message>
    <message>
        <source>AJOUTER UN CONTACT</source>
        <translation>AJOUTER UN CONTACT</translation>
    </message>
    <message>
        <source>CHAT</source>
        <translation>CHAT</translation>
    </message>
</context>
<context>
    <name>SavePanel</name>
    <message>
        <source>Nom</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>No preview available</source>
        <translation>Aucun aperçu disponible</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Validate</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer la sauvegarde ?</source>
        <translation>Voulez-vous vraiment supprimer la sauvegarde ?</translation>
    </message>
</context>
<context>
    <name>VisioFrame</name>
    <message>
        <source>WEBCAMS</source>
        <translation>CAMÉRAS</translation>
    </message>
</context>
<context>
    <name>ChatClass</name>
    <message>
        <source>Invitation</source>
        <translation>Invitation</translation>
    </message>
    <message>
        <source>chatfilename.txt</source>
        <translation>_discussion.txt</translation>
    </message>
</context>
<context>
    <name>CreateAccountPanel</name>
    <message>
        <source>Bienvenue sur$PRODUCT</source>
        <translation>Bienvenue sur $PRODUCT</translation>
    </message>
    <message>
        <source>Créer un compte pour accéder aux fonctionalités</source>
        <translation>Créer un compte pour accéder aux fonctionnalités</translation>
    </message>
    <message>
        <source>Adresse mail</source>
        <translation>Adresse mail</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Configurer un proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Configurer un proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Pseudo</source>
        <translation>Pseudo</translation>
    </message>
    <message>
        <source>Confirmation du mot de passe</source>
        <translation>Confirmation du mot de passe</translation>
    </message>
    <message>
        <source>Afficher les mots de passe</source>
        <translation>Afficher les mots de passe</translation>
    </message>
    <message>
        <source>J&apos;ai lu et j&apos;accepte les CGU</source>
        <translation>J&apos;ai lu et j&apos;accepte les CGU</translation>
    </message>
    <message>
        <source>TTR_Enable_SendCrash</source>
        <translation>Envoyer les rapports d&apos;erreur pour aider à améliorer $PRODUCT</translation>
    </message>
    <message>
        <source>Réinitialiser la configuration de l&apos;application.</source>
        <translation>Réinitialiser la configuration de l&apos;application</translation>
    </message>
    <message>
        <source>Réinitialiser les packages.</source>
        <translation>Réinitialiser les packages</translation>
    </message>
    <message>
        <source>CREER</source>
        <translation>CREER</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;J&apos;ai déja un compte&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;J&apos;ai déja un compte&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>JoinPanel</name>
    <message>
        <source>REJOINDRE</source>
        <translation>REJOINDRE</translation>
    </message>
    <message>
        <source>Enter the invitation code</source>
        <translation>Entrez le code d&apos;invitation</translation>
    </message>
    <message>
        <source>Veuillez entrer le code de la salle.</source>
        <translation>Veuillez entrer le code de la salle.</translation>
    </message>
</context>
<context>
    <name>LoginPanel</name>
    <message>
        <source>Bienvenue sur$PRODUCT</source>
        <translation>Bienvenue sur $PRODUCT</translation>
    </message>
    <message>
        <source>Connectez-vous pour accéder aux fonctionalités</source>
        <translation>Connectez-vous pour accéder aux fonctionnalités</translation>
    </message>
    <message>
        <source>Adresse mail</source>
        <translation>Adresse mail</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Configurer un proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Configurer un proxy&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Afficher le mot de passe</source>
        <translation>Afficher le mot de passe</translation>
    </message>
    <message>
        <source>Connexion automatique</source>
        <translation>Connexion automatique</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Mot de passe oublié ?&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Mot de passe oublié ?&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Rester hors ligne.&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Rester hors ligne.&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>CONNEXION</source>
        <translation>CONNEXION</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Je ne suis pas %2&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Je ne suis pas %2&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Pas encore membre ?</source>
        <translation>Pas encore membre ?</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Créer un compte&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot; style=&quot;color:%1&quot;&gt;Créer un compte&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
</context>
<context>
    <name>VorlCore</name>
    <message>
        <source>Mode édition</source>
        <translation>Mode édition</translation>
    </message>
    <message>
        <source>Attention, vous êtes en mode édition du package %1.</source>
        <translation>Attention, vous êtes en mode édition du package %1.</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>Réunions</translation>
    </message>
    <message>
        <source>Mot de passe pour la salle</source>
        <translation>Mot de passe pour la salle</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Mettre à jour le server avec votre version locale de l&apos;interface ?</source>
        <translation>Mettre à jour le server avec votre version locale de l&apos;interface ?</translation>
    </message>
    <message>
        <source>Mettre à jour le server avec votre version locale de %1 ?</source>
        <translation>Mettre à jour le server avec votre version locale de %1 ?</translation>
    </message>
    <message>
        <source>Saved board not shown</source>
        <translation>Plateau sauvegardé non affiché</translation>
    </message>
    <message>
        <source>This room&apos;s table was still in progress: a room&apos;s table takes precedence over a saved meeting. The board shown is the room&apos;s, not the one saved in &quot;%1&quot;.</source>
        <translation>La table de cette salle était encore en cours : la table d&apos;une salle passe avant une réunion sauvegardée. Le plateau affiché est celui de la salle, pas celui sauvegardé dans « %1 ».</translation>
    </message>
    <message>
        <source>Meeting not saved</source>
        <translation>Réunion non sauvegardée</translation>
    </message>
    <message>
        <source>The meeting could not be saved in &quot;%1&quot;: %2. Its last save is kept.</source>
        <translation>La réunion n&apos;a pas pu être sauvegardée dans « %1 » : %2. Sa dernière sauvegarde est conservée.</translation>
    </message>
    <message>
        <source>The meeting could not be saved in &quot;%1&quot;: %2. Nothing of it was kept.</source>
        <translation>La réunion n&apos;a pas pu être sauvegardée dans « %1 » : %2. Rien n&apos;en a été conservé.</translation>
    </message>
    <message>
        <source>The meeting could not be saved in &quot;%1&quot;: %2. Its last save is kept, and saving will be tried again.</source>
        <translation>La réunion n&apos;a pas pu être sauvegardée dans « %1 » : %2. Sa dernière sauvegarde est conservée, et la sauvegarde sera tentée de nouveau.</translation>
    </message>
    <message>
        <source>its folder cannot be written to</source>
        <translation>son dossier n&apos;est pas accessible en écriture</translation>
    </message>
    <message>
        <source>the disk holding it is full</source>
        <translation>le disque qui la contient est plein</translation>
    </message>
    <message>
        <source>its files could not be written</source>
        <translation>ses fichiers n&apos;ont pas pu être écrits</translation>
    </message>
    <message>
        <source>Settings not read</source>
        <translation>Réglages non lus</translation>
    </message>
    <message>
        <source>Your settings could not be read, so corvale starts with its default settings: you may have to sign in again and set your choices anew.</source>
        <translation>Vos réglages n&apos;ont pas pu être lus : corvale démarre avec ses réglages par défaut, et vous devrez peut-être vous connecter à nouveau et refaire vos choix.</translation>
    </message>
    <message>
        <source>The file that held them is kept as:
%1</source>
        <translation>Le fichier qui les contenait est conservé sous :
%1</translation>
    </message>
    <message>
        <source>Link not opened</source>
        <translation>Lien non ouvert</translation>
    </message>
    <message>
        <source>This corvale link could not be opened: it holds %1 characters, more than the %2 a link may hold.</source>
        <translation>Ce lien corvale n&apos;a pas pu être ouvert : il compte %1 caractères, plus que les %2 qu&apos;un lien peut compter.</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>page</source>
        <translation>page</translation>
    </message>
</context>
<context>
    <name>Vorlequin</name>
    <message>
        <source>Quitter la session</source>
        <translation>Quitter la session</translation>
    </message>
    <message>
        <source>Activer la webcam</source>
        <translation>Activer la webcam</translation>
    </message>
    <message>
        <source>Activer le haut parleur</source>
        <translation>Activer le haut parleur</translation>
    </message>
    <message>
        <source>Activer le micro</source>
        <translation>Activer le micro</translation>
    </message>
    <message>
        <source>Afficher l&apos;application</source>
        <translation>Afficher l&apos;application</translation>
    </message>
    <message>
        <source>Créer un rapport d&apos;erreur</source>
        <translation>Créer un rapport d&apos;erreur</translation>
    </message>
    <message>
        <source>A propos</source>
        <translation>A propos</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Afficher %1</source>
        <translation>Afficher %1</translation>
    </message>
    <message>
        <source>Salle de %1</source>
        <translation>Salle de %1</translation>
    </message>
    <message>
        <source>No savefile available</source>
        <translation>Aucune sauvegarde disponible</translation>
    </message>
    <message>
        <source>Connexion en cours...</source>
        <translation>Connexion en cours...</translation>
    </message>
    <message>
        <source>Demande d&apos;autorisation...</source>
        <translation>Demande d&apos;autorisation...</translation>
    </message>
    <message>
        <source>CHARGEMENT</source>
        <translation>CHARGEMENT</translation>
    </message>
    <message>
        <source>RECONNECTION</source>
        <translation>RECONNEXION</translation>
    </message>
    <message>
        <source>Veuillez patienter, nous vérifions la disponibilité de la salle</source>
        <translation>Veuillez patienter, nous vérifions la disponibilité de la salle</translation>
    </message>
    <message>
        <source>Mot de passe pour la salle</source>
        <translation>Mot de passe pour la salle</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Déconnexion</source>
        <translation>Déconnexion</translation>
    </message>
</context>
<context>
    <name>VorlequinClass</name>
    <message>
        <source>Afficher l&apos;application</source>
        <translation>Afficher l&apos;application</translation>
    </message>
    <message>
        <source>Créer un rapport d&apos;erreur</source>
        <translation>Créer un rapport d&apos;erreur</translation>
    </message>
    <message>
        <source>A propos</source>
        <translation>A propos</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Afficher %1</source>
        <translation>Afficher %1</translation>
    </message>
    <message>
        <source>Salle de %1</source>
        <translation>Salle de %1</translation>
    </message>
    <message>
        <source>MISE À JOUR</source>
        <translation>MISE À JOUR</translation>
    </message>
    <message>
        <source>CREER MA SALLE</source>
        <translation>CREER MA SALLE</translation>
    </message>
    <message>
        <source>Email :</source>
        <translation>Email :</translation>
    </message>
    <message>
        <source>CREER</source>
        <translation>CREER</translation>
    </message>
    <message>
        <source>$PRODUCT EST ACTUELLEMENT HORS LIGNE.</source>
        <translation>$PRODUCT EST ACTUELLEMENT HORS LIGNE.</translation>
    </message>
    <message>
        <source>L&apos;IDENTITÉ DU SERVEUR N&apos;A PAS PU ÊTRE VÉRIFIÉE.</source>
        <translation>L&apos;IDENTITÉ DU SERVEUR N&apos;A PAS PU ÊTRE VÉRIFIÉE.</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;font-size:15px; color:%1&quot;&gt;Configurer un proxy&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;font-size:15px; color:%1&quot;&gt;Configurer un proxy&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>$PRODUCT EST ACTUELLEMENT EN MAINTENANCE.</source>
        <translation>$PRODUCT EST ACTUELLEMENT EN MAINTENANCE.</translation>
    </message>
    <message>
        <source>CHARGEMENT</source>
        <translation>CHARGEMENT</translation>
    </message>
    <message>
        <source>Fermeture de la session...</source>
        <translation>Fermeture de la session...</translation>
    </message>
    <message>
        <source>REGLAGES</source>
        <translation>REGLAGES</translation>
    </message>
    <message>
        <source>Erreur durant la connexion .
Veuillez réessayer plus tard.</source>
        <translation>Erreur durant la connexion .
Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>Le mot de passe pour cette salle est incorrect.</source>
        <translation>Le mot de passe pour cette salle est incorrect.</translation>
    </message>
    <message>
        <source>Seulement les lettres, chiffres, . et - sont authorisés.</source>
        <translation>Seulement les lettres, chiffres, . et - sont authorisés.</translation>
    </message>
    <message>
        <source>Aucune salle ne porte ce code.</source>
        <translation>Aucune salle ne porte ce code.</translation>
    </message>
    <message>
        <source>La salle n&apos;est pas encore ouverte.</source>
        <translation>La salle n&apos;est pas encore ouverte.</translation>
    </message>
    <message>
        <source>Aucun server n&apos;est actuellement disponible. Veuillez réesayer plus tard.</source>
        <translation>Aucun server n&apos;est actuellement disponible. Veuillez réesayer plus tard.</translation>
    </message>
    <message>
        <source>Vous n&apos;avez pas la même version que les participants.</source>
        <translation>Vous n&apos;avez pas la même version que les participants.</translation>
    </message>
    <message>
        <source>Le propriétaire de la salle a refusé.</source>
        <translation>Le propriétaire de la salle a refusé.</translation>
    </message>
    <message>
        <source>Impossible de rejoindre cette session : plus de place disponible.</source>
        <translation>Impossible de rejoindre cette session : plus de place disponible.</translation>
    </message>
    <message>
        <source>Le propriétaire de la salle est occupé.</source>
        <translation>Le propriétaire de la salle est occupé.</translation>
    </message>
    <message>
        <source>La mise à jour de la salle a échouée. Veuillez réesayer plus tard.</source>
        <translation>La mise à jour de la salle a échouée. Veuillez réesayer plus tard.</translation>
    </message>
    <message>
        <source>Le package de cette salle est refusé : il contient trop de fichiers.</source>
        <translation>Le package de cette salle est refusé : il contient trop de fichiers.</translation>
    </message>
    <message>
        <source>Le package de cette salle est refusé : il est trop volumineux.</source>
        <translation>Le package de cette salle est refusé : il est trop volumineux.</translation>
    </message>
    <message>
        <source>Le package de cette salle est refusé : il est endommagé.</source>
        <translation>Le package de cette salle est refusé : il est endommagé.</translation>
    </message>
    <message>
        <source>Le package de cette salle ne peut pas être installé : le disque de cet ordinateur est plein.</source>
        <translation>Le package de cette salle ne peut pas être installé : le disque de cet ordinateur est plein.</translation>
    </message>
    <message>
        <source>Le package de cette salle ne peut pas être installé : cet ordinateur refuse d&apos;écrire ses fichiers.</source>
        <translation>Le package de cette salle ne peut pas être installé : cet ordinateur refuse d&apos;écrire ses fichiers.</translation>
    </message>
    <message>
        <source>Vous n&apos;êtes pas authorisé à rentrer dans cette salle.</source>
        <translation>Vous n&apos;êtes pas authorisé à rentrer dans cette salle.</translation>
    </message>
    <message>
        <source>Vous êtes bannis de cette sale.</source>
        <translation>Vous êtes bannis de cette sale.</translation>
    </message>
    <message>
        <source>vorlequin est actuellement en mainteannce.
Veuillez réessayer plus tard.</source>
        <translation>vorlequin est actuellement en mainteannce.
Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>Erreur, impossible de joindre les serveurs %1.
Veuillez contacter le support à $SUPPORT_EMAIL.</source>
        <translation>Erreur, impossible de joindre les serveurs %1.
Veuillez contacter le support à $SUPPORT_EMAIL.</translation>
    </message>
    <message>
        <source>Connexion impossible</source>
        <translation>Connexion impossible</translation>
    </message>
    <message>
        <source>Lien d&apos;invitation</source>
        <translation>Lien d&apos;invitation</translation>
    </message>
    <message>
        <source>Copiez le lien d&apos;invitation que l&apos;on vous a envoyé</source>
        <translation>Copiez le lien d&apos;invitation que l&apos;on vous a envoyé</translation>
    </message>
    <message>
        <source>User enter</source>
        <translation>Entrée d&apos;un participant</translation>
    </message>
    <message>
        <source>%1 souhaite rejoindre votre salle.
Autoriser ?</source>
        <translation>%1 souhaite rejoindre votre salle.
Autoriser ?</translation>
    </message>
    <message>
        <source>Vous êtes actuellement connecté sur une autre machine.</source>
        <translation>Vous êtes actuellement connecté sur une autre machine.</translation>
    </message>
    <message>
        <source>Votre email est invalide</source>
        <translation>Votre email est invalide</translation>
    </message>
    <message>
        <source>Le mot de passe doit faire au moins 6 caractères</source>
        <translation>Le mot de passe doit faire au moins 6 caractères</translation>
    </message>
    <message>
        <source>Erreur d&apos;authentification : Vérifiez vos identifiants, vérifiez votre connexion ou validez votre compte.</source>
        <translation>Erreur d&apos;authentification : Vérifiez vos identifiants, vérifiez votre connexion ou validez votre compte.</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:rgb(242,7,7);&quot;&gt;Plus que %1 jours pour valider votre compte.&lt;/span&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;text-decoration: underline; color:rgb(66,177,53);&quot;&gt;Me renvoyer un mail de confirmation.&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;span style=&quot;color:rgb(242,7,7);&quot;&gt;Plus que %1 jours pour valider votre compte.&lt;/span&gt;&lt;p&gt;&lt;a href=&quot;#&quot;&gt;&lt;span style=&quot;text-decoration: underline; color:rgb(66,177,53);&quot;&gt;Me renvoyer un mail de confirmation.&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Votre pseudo doit faire entre 2 et 16 caractères</source>
        <translation>Votre pseudo doit faire entre 2 et 16 caractères</translation>
    </message>
    <message>
        <source>Le mot de passe doit faire au moins 8 caractères et contenir une lettre et un chiffre.</source>
        <translation>Le mot de passe doit faire au moins 8 caractères et contenir une lettre et un chiffre.</translation>
    </message>
    <message>
        <source>Vos mots de passe sont différents</source>
        <translation>Vos mots de passe sont différents</translation>
    </message>
    <message>
        <source>Cet email est déjà utilisé</source>
        <translation>Cet email est déjà utilisé</translation>
    </message>
    <message>
        <source>Votre numéro de téléphone doit faire entre 10 et 15 chiffres</source>
        <translation>Votre numéro de téléphone doit faire entre 10 et 15 chiffres</translation>
    </message>
    <message>
        <source>Erreur. Verifiez votre votre connexion internet.</source>
        <translation>Erreur. Verifiez votre votre connexion internet.</translation>
    </message>
    <message>
        <source>Problème detecté</source>
        <translation>Problème detecté</translation>
    </message>
    <message>
        <source>%1 n&apos;arrive pas à se connecter.
Si le problème persiste, contactez le support à $SUPPORT_EMAIL</source>
        <translation>%1 n&apos;arrive pas à se connecter.
Si le problème persiste, contactez le support à $SUPPORT_EMAIL</translation>
    </message>
    <message>
        <source>Aucun server correspondant à votre version de %1 n&apos;a été trouvé. Votre application doit être mise à jour.</source>
        <translation>Aucun server correspondant à votre version de %1 n&apos;a été trouvé. Votre application doit être mise à jour.</translation>
    </message>
    <message>
        <source>Ajout d&apos;un document</source>
        <translation>Ajout d&apos;un document</translation>
    </message>
    <message>
        <source>L&apos;extension de fichier &quot;%1&quot; n&apos;est pas supportée par le logiciel. Le fichier %2 n&apos;a pas pu être ajouté à la table</source>
        <translation>L&apos;extension de fichier &quot;%1&quot; n&apos;est pas supportée par le logiciel. Le fichier %2 n&apos;a pas pu être ajouté à la table</translation>
    </message>
    <message>
        <source>TTR_ERROR_SYNCHRONIZE_SAVE_TTILE</source>
        <translation>Sauvegarde non synchronisée</translation>
    </message>
    <message>
        <source>TTR_ERROR_SYNCHRONIZE_SAVE_MSG</source>
        <translation>La sauvegarde n&apos;a pas pu être synchronisée avec le serveur. Elle reste sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Lien de salle</source>
        <translation>Lien de salle</translation>
    </message>
    <message>
        <source>Le lien a été créé et copier dans le presse-papier.

%1</source>
        <translation>Le lien a été créé et copier dans le presse-papier.

%1</translation>
    </message>
    <message>
        <source>Vous n&apos;êtes pas authorisé à créer un lien sur cette salle.</source>
        <translation>Vous n&apos;êtes pas authorisé à créer un lien sur cette salle.</translation>
    </message>
    <message>
        <source>Les paramètres sont invalides.</source>
        <translation>Les paramètres sont invalides.</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération.</source>
        <translation>Impossible d&apos;effectuer cette opération.</translation>
    </message>
    <message>
        <source>Mot de passe oublié</source>
        <translation>Mot de passe oublié</translation>
    </message>
    <message>
        <source>Un email vous a été envoyé avec les instructions à suivre.</source>
        <translation>Un email vous a été envoyé avec les instructions à suivre.</translation>
    </message>
    <message>
        <source>L&apos;email n&apos;a pas pu être envoyé. Veuillez réessayer plus tard.</source>
        <translation>L&apos;email n&apos;a pas pu être envoyé. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>Confirmation du compte</source>
        <translation>Confirmation du compte</translation>
    </message>
    <message>
        <source>Un email vous a été envoyé avec les instructions. Verifiez dans vos courriers indésirables si vous ne trouvez pas l&apos;email.</source>
        <translation>Un email vous a été envoyé avec les instructions. Verifiez dans vos courriers indésirables si vous ne trouvez pas l&apos;email.</translation>
    </message>
    <message>
        <source>Vous devez d&apos;abord quitter cette salle pour en rejoindre une autre.</source>
        <translation>Vous devez d&apos;abord quitter cette salle pour en rejoindre une autre.</translation>
    </message>
    <message>
        <source>Invitation</source>
        <translation>Invitation</translation>
    </message>
    <message>
        <source>%1 a mis fin à la session.</source>
        <translation>%1 a mis fin à la session.</translation>
    </message>
    <message>
        <source>Vous avez été retiré de la table.</source>
        <translation>Vous avez été retiré de la table.</translation>
    </message>
    <message>
        <source>Vous avez été deconnecté.</source>
        <translation>Vous avez été deconnecté.</translation>
    </message>
    <message>
        <source>Trop longue inactivité.</source>
        <translation>Trop longue inactivité.</translation>
    </message>
    <message>
        <source>Le serveur a redémaré automatiquement cette session. Veuillez vous reconnecter.</source>
        <translation>Le serveur a redémaré automatiquement cette session. Veuillez vous reconnecter.</translation>
    </message>
    <message>
        <source>Le temps de la session est ecoulé.</source>
        <translation>Le temps de la session est ecoulé.</translation>
    </message>
    <message>
        <source>Entrée interdite, salle verouillée.</source>
        <translation>Entrée interdite, salle verouillée.</translation>
    </message>
    <message>
        <source>Impossible de se connecter à cette session.</source>
        <translation>Impossible de se connecter à cette session.</translation>
    </message>
    <message>
        <source>Trop de sessions ouvertes. Veuillez essayer plus tard.</source>
        <translation>Trop de sessions ouvertes. Veuillez essayer plus tard.</translation>
    </message>
    <message>
        <source>Vous tentez d&apos;entrer en tant qu&apos;invité. Un membre de l&apos;équie doit être présent pour vous authoriser à entrer</source>
        <translation>Vous tentez d&apos;entrer en tant qu&apos;invité. Un membre de l&apos;équie doit être présent pour vous authoriser à entrer</translation>
    </message>
    <message>
        <source>Le propriétaire de la salle</source>
        <translation>Le propriétaire de la salle</translation>
    </message>
    <message>
        <source>réunion du </source>
        <translation>réunion du </translation>
    </message>
    <message>
        <source>Voulez-vous vraiment quitter ?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <source>TTR_Room_Chat</source>
        <comment>title room chat</comment>
        <translation>Salle</translation>
    </message>
    <message>
        <source>TR_None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Default device</source>
        <translation>Périphérique par défaut</translation>
    </message>
    <message>
        <source>Save path</source>
        <translation>Dossier des sauvegardes</translation>
    </message>
    <message>
        <source>Export documents path</source>
        <translation>Dossier des documents exportés</translation>
    </message>
    <message>
        <source>Table</source>
        <comment>title room table</comment>
        <translation>Table</translation>
    </message>
    <message>
        <source>Choose your developement path</source>
        <translation>Choisissez votre dossier de développement</translation>
    </message>
</context>
<context>
    <name>DialogSaveMeetingInMeeting</name>
    <message>
        <source>TTR_Change_Path</source>
        <translation>Modifier</translation>
    </message>
</context>
<context>
    <name>DialogSaveMeeting</name>
    <message>
        <source>Quitter la salle</source>
        <translation>Quitter la salle</translation>
    </message>
    <message>
        <source>Quit Cause</source>
        <translation>Quit Cause</translation>
    </message>
    <message>
        <source>Voulez-vous sauvegarder la réunion ?</source>
        <translation>Voulez-vous sauvegarder la réunion ?</translation>
    </message>
    <message>
        <source>Nom de la sauvegarde : </source>
        <translation>Nom de la sauvegarde : </translation>
    </message>
    <message>
        <source>TTR_Change_SavePath</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Créer un compte rendu pdf</source>
        <translation>Créer un compte rendu pdf</translation>
    </message>
    <message>
        <source>TTR_Change_Path</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Attention, toutes les images ne sont pas encore synchronisées en résolution maximum.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Attention, toutes les images ne sont pas encore synchronisées en résolution maximum.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>TTR_Enable_SendCrash</source>
        <translation>Envoyer les rapports d&apos;erreur pour aider à améliorer $PRODUCT</translation>
    </message>
    <message>
        <source>Réinitialiser la configuration de l&apos;application.</source>
        <translation>Réinitialiser la configuration de l&apos;application</translation>
    </message>
    <message>
        <source>Réinitialiser les packages.</source>
        <translation>Réinitialiser les packages</translation>
    </message>
    <message>
        <source>&gt; CONTACTS</source>
        <translation>&gt; CONTACTS</translation>
    </message>
    <message>
        <source>&gt; PACKAGES</source>
        <translation>&gt; PAQUETS</translation>
    </message>
    <message>
        <source>Audio (Kbps)</source>
        <translation>Audio (kbit/s)</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>Journaux</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>SettingsPanel</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>AudioVideo</source>
        <translation>Audio et vidéo</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Settings Room</source>
        <translation>Paramètres de la salle</translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Espace de travail</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Dev</source>
        <translation>Développeur</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:#55aa00;&quot;&gt;&lt;strong&gt;OK :&lt;/strong&gt;&lt;/span&gt;</source>
        <comment>IP OK</comment>
        <translation>&lt;span style=&quot;color:#55aa00;&quot;&gt;&lt;strong&gt;OK :&lt;/strong&gt;&lt;/span&gt;</translation>
    </message>
</context>
<context>
    <name>C_TRightPanel</name>
    <message>
        <source>TTR_Users_list</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>Tchat</source>
        <translation>TCHAT</translation>
    </message>
</context>
<context>
    <name>Contact</name>
    <message>
        <source>TTR_Online</source>
        <translation>En ligne</translation>
    </message>
    <message>
        <source>TTR_Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>TTR_Busy</source>
        <translation>Occupé</translation>
    </message>
    <message>
        <source>TTR_Not_accepted</source>
        <translation>Pas encore accepté</translation>
    </message>
</context>
<context>
    <name>RightPanel</name>
    <message>
        <source>Le micro des participants
est actif.</source>
        <translation>Le micro des participants
est actif</translation>
    </message>
    <message>
        <source>Le micro des participants
est inactif.</source>
        <translation>Le micro des participants
est inactif</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Speak Up</source>
        <translation>Prendre la parole</translation>
    </message>
    <message>
        <source>Hey!</source>
        <translation>Hé !</translation>
    </message>
    <message>
        <source>My View</source>
        <translation>Ma vue</translation>
    </message>
    <message>
        <source>WEBCAMS</source>
        <translation>CAMÉRAS</translation>
    </message>
</context>
<context>
    <name>DedockedPanel</name>
    <message>
        <source>$product - Media</source>
        <translation>$product - Média</translation>
    </message>
</context>
<context>
    <name>C_TVisioFrame</name>
    <message>
        <source>Network issue</source>
        <translation>Problème de réseau</translation>
    </message>
    <message>
        <source>Not enough bandwith to enable webcams.</source>
        <translation>Pas assez de bande passante pour activer les webcams.</translation>
    </message>
</context>
<context>
    <name>DialogSendInvite</name>
    <message>
        <source>Add a contact</source>
        <translation>Ajouter un contact</translation>
    </message>
</context>
<context>
    <name>UsersList</name>
    <message>
        <source>PARTICIPANTS</source>
        <translation>PARTICIPANTS</translation>
    </message>
</context>
<context>
    <name>Proxy</name>
    <message>
        <source>&gt; PROXY</source>
        <translation>&gt; PROXY</translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation>HTTPS</translation>
    </message>
    <message>
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
</context>
<context>
    <name>ContactPanel</name>
    <message>
        <source>title</source>
        <translation>titre</translation>
    </message>
    <message>
        <source>CONTACTS</source>
        <translation>CONTACTS</translation>
    </message>
    <message>
        <source>CHAT</source>
        <translation>DISCUSSION</translation>
    </message>
</context>
<context>
    <name>EditContact</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>NewEditContact</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>edittext</name>
    <message>
        <source>Frame</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source>Edit your text</source>
        <translation>Modifiez votre texte</translation>
    </message>
</context>
<context>
    <name>RecordOn</name>
    <message>
        <source>$PRODUCT</source>
        <translation>$PRODUCT</translation>
    </message>
</context>
<context>
    <name>EditPackage</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
</context>
<context>
    <name>roomandtablechat</name>
    <message>
        <source>roomandtablechat</source>
        <translation>Discussion de la salle et de la table</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>Ecrivez votre message ici...</source>
        <translation>Écrivez votre message ici...</translation>
    </message>
</context>
</TS>
